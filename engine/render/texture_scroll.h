#pragma once
// Slides the main texture of its object's mesh material at a steady rate (texture widths per
// second, scaled time), e.g. flowing water or a moving belt. The material is shared, so every
// surface that uses it moves in step.
//
// Content fields: speed ([u, v] per second).
#include "engine/reflect/type_builder.h"

namespace sky {

class TextureScroll : public Component {
    SKY_COMPONENT(TextureScroll)
public:
    Vec2 speed{0.1f, 0};

    void update() override;
    static void declare(TypeBuilder<TextureScroll>& t) { SKY_FIELD(t, speed); }
};

}  // namespace sky
