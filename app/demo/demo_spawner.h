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
        t.field("Template", &DemoSpawner::Template);
        t.field("Interval", &DemoSpawner::Interval);
        t.field("MaxCopies", &DemoSpawner::MaxCopies);
        t.field("Radius", &DemoSpawner::Radius);
        t.field("copies", &DemoSpawner::copies);
        t.method("Spawn", &DemoSpawner::Spawn);
    }
};

}  // namespace sky::app::demo
