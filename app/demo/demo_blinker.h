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
        SKY_FIELD(t, Target);
        SKY_FIELD(t, Interval);
        SKY_FIELD(t, blinks);
    }

private:
    RoutineTask blink();
};

}  // namespace sky::app::demo
