#pragma once
// Demo: copies a template on a repeating scheduled call until it has made enough copies.
#include "engine/reflect/type_builder.h"

namespace sky::app::demo {

class DemoSpawner : public Component {
    SKY_COMPONENT(DemoSpawner)
public:
    Ref<GameObject> Template;
    float Interval = 0.5f;
    int MaxCopies = 5;
    float Radius = 4.0f;
    int copies = 0;

    void start() override;
    void Spawn();
    static void declare(TypeBuilder<DemoSpawner>& t) {
        SKY_FIELD(t, Template);
        SKY_FIELD(t, Interval);
        SKY_FIELD(t, MaxCopies);
        SKY_FIELD(t, Radius);
        SKY_FIELD(t, copies);
        SKY_METHOD(t, Spawn);
    }
};

}  // namespace sky::app::demo
