#pragma once
// The scene's sun: a directional light shining along its object's forward (+Z) axis. The first
// enabled one lights the scene; with none, lit materials show their plain colour.
//
// Content fields: color, intensity, ambient (the light that reaches faces turned away).
#include "engine/reflect/type_builder.h"

namespace sky {

class DirectionalLight : public Component {
    SKY_COMPONENT(DirectionalLight)
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    Color ambient{0.35f, 0.38f, 0.45f, 1};

    void on_enable() override;
    void on_disable() override;
    static void declare(TypeBuilder<DirectionalLight>& t) {
        SKY_FIELD(t, color);
        SKY_FIELD(t, intensity);
        SKY_FIELD(t, ambient);
    }
};

}  // namespace sky
