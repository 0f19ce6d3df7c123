#pragma once
// Demo: turns its object at a steady rate (degrees per second about its own axes).
#include "engine/reflect/type_builder.h"

namespace sky::app::demo {

class DemoSpinner : public Component {
    SKY_COMPONENT(DemoSpinner)
public:
    Vec3 degrees_per_second{0, 45, 0};
    void Reverse() { degrees_per_second = -degrees_per_second; }

    void update() override;
    static void declare(TypeBuilder<DemoSpinner>& t) {
        SKY_FIELD(t, degrees_per_second);
        SKY_METHOD(t, Reverse);
    }
};

}  // namespace sky::app::demo
