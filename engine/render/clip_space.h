#pragma once
// The one place where the engine's left-handed world (X right, Y up, Z forward) meets OpenGL's
// clip space. A camera's view matrix keeps the left-handed frame, looking down +Z; the
// projection below maps +Z depth onto GL's -1..1 depth range without mirroring X or Y, so
// nothing else in the engine or the game needs to know about handedness.
#include "engine/core/math.h"

namespace sky {

// View space from world space for a camera at position with rotation (its scale ignored).
Mat4 view_from_world(const Vec3& position, const Quat& rotation);
// GL clip space from view space: vertical field of view in degrees, width / height.
Mat4 clip_from_view(float fov_degrees, float aspect, float near_clip, float far_clip);

}  // namespace sky
