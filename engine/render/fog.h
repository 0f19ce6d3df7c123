#pragma once
// Distance fog over the 3D view, while this component is enabled (the first enabled one counts).
// Linear fog grows from start to end (distance from the camera); the exponential modes use
// density.
//
// Content fields: color, mode ("Linear", "Exponential", "ExponentialSquared"), start, end,
// density.
#include <string>
#include <vector>

#include "engine/reflect/type_builder.h"

namespace sky {

enum class FogMode { Linear, Exponential, ExponentialSquared };

template <>
struct EnumNames<FogMode> {
    static std::vector<std::string> names() { return {"Linear", "Exponential", "ExponentialSquared"}; }
};

class Fog : public Component {
    SKY_COMPONENT(Fog)
public:
    Color color{0.6f, 0.68f, 0.75f, 1};
    FogMode mode = FogMode::Linear;
    float start = 50;
    float end = 400;
    float density = 0.01f;

    void on_enable() override;
    void on_disable() override;
    static void declare(TypeBuilder<Fog>& t) {
        SKY_FIELD(t, color);
        SKY_FIELD(t, mode);
        SKY_FIELD(t, start);
        SKY_FIELD(t, end);
        SKY_FIELD(t, density);
    }
};

}  // namespace sky
