#pragma once
// Demo: a timed routine that shows and hides a target object at a steady beat.
#include "engine/reflect/type_builder.h"
#include "engine/time/routine.h"

namespace sky::app::demo {

class DemoBlinker : public Component {
    SKY_COMPONENT(DemoBlinker)
public:
    Ref<GameObject> Target;
    float Interval = 1.0f;
    int blinks = 0;

    void start() override;
    static void declare(TypeBuilder<DemoBlinker>& t) {
        t.field("Target", &DemoBlinker::Target);
        t.field("Interval", &DemoBlinker::Interval);
        t.field("blinks", &DemoBlinker::blinks);
    }

private:
    RoutineTask blink();
};

}  // namespace sky::app::demo
