#pragma once
// What the rope components share every frame: the drawing step (the sections' positions, in
// list order, become the points of a world-space line of the rope's width) and putting the
// hanging object on the rope's end.
#include <cstddef>
#include <vector>

#include <glm/gtx/quaternion.hpp>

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

// Moves the object to `end`, turned to face `toward` (kept as it was when the two coincide), by
// at most `max_turn` radians. It turns the shortest way from where it faced: a look rotation
// with the world's up is undefined along a rope that hangs straight, and would spin the object
// (a kinematic hook, and the crate hinged to it) half a turn round the rope whenever the rope's
// sway changed sides.
inline void hang_at(GameObject* object, const Vec3& end, const Vec3& toward, float max_turn = glm::pi<float>()) {
    if (!object) return;
    Transform& t = object->transform();
    const Vec3 up_the_rope = toward - end;
    const float length = glm::length(up_the_rope);
    if (length < 1e-6f) {
        t.set_position(end);
        return;
    }
    const Quat was = t.rotation();
    Quat turn = glm::rotation(glm::normalize(was * vec3_forward), up_the_rope / length);
    const float angle = glm::angle(turn);
    if (angle > max_turn) turn = glm::slerp(Quat(1, 0, 0, 0), turn, max_turn / angle);
    t.set_position_and_rotation(end, glm::normalize(turn * was));
}

}  // namespace sky::missions
