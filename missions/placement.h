#pragma once
// Placing the player's helicopter at a start marker.
#include "engine/core/game_object.h"

namespace sky::missions {

// Turns an object toward a point without tipping it: only its heading changes.
inline void face_level(GameObject& object, const Vec3& point) {
    Vec3 d = point - object.transform().position();
    d.y = 0;
    if (glm::length(d) < 1e-4f) return;
    object.transform().set_rotation(quat_look_rotation(d, vec3_up));
}

// Where a helicopter waits to take mission k up: 25 m behind its marker, along world -Z.
inline constexpr Vec3 behind_marker{0, 0, -25};

}  // namespace sky::missions
