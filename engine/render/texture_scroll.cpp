#include "engine/render/texture_scroll.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace sky {

SKY_REGISTER_COMPONENT(TextureScroll)

void TextureScroll::update() {
    MeshRenderer* r = game_object().get_component<MeshRenderer>();
    if (!r) return;
    Material& m = r->material();
    Vec2 o = m.main_texture_offset() + speed * engine().time().delta_time();
    // Kept within one repeat so precision does not fade over a long run.
    m.set_main_texture_offset({o.x - std::floor(o.x), o.y - std::floor(o.y)});
}

}  // namespace sky
