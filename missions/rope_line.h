#pragma once
// What the rope components share every frame: the drawing step (the sections' positions, in
// list order, become the points of a world-space line of the rope's width) and putting the
// hanging object on the rope's end.
#include <cstddef>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/line_renderer.h"

namespace sky::missions {

inline constexpr float rope_line_width = 0.2f;

// Any section record with a world-space `pos`.
template <class Section>
void draw_rope(LineRenderer* line, const std::vector<Section>& sections) {
    if (!line) return;
    line->set_world_space(true);
    line->set_width(rope_line_width, rope_line_width);
    line->set_position_count(static_cast<int>(sections.size()));
    for (std::size_t i = 0; i < sections.size(); ++i) line->set_position(static_cast<int>(i), sections[i].pos);
}

// Moves the object to `end`, turned to face `toward` (kept as it was when the two coincide).
inline void hang_at(GameObject* object, const Vec3& end, const Vec3& toward) {
    if (!object) return;
    Transform& t = object->transform();
    Vec3 up_the_rope = toward - end;
    if (glm::length(up_the_rope) < 1e-6f) t.set_position(end);
    else t.set_position_and_rotation(end, quat_look_rotation(up_the_rope, vec3_up));
}

}  // namespace sky::missions
