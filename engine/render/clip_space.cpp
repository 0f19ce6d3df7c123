#include "engine/render/clip_space.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace sky {

Mat4 view_from_world(const Vec3& position, const Quat& rotation) {
    return glm::inverse(trs_matrix(position, rotation, Vec3(1)));
}

Mat4 clip_from_view(float fov_degrees, float aspect, float near_clip, float far_clip) {
    // Content may hold nonsense; a broken matrix would hide everything without a word.
    float fov = std::clamp(fov_degrees, 0.1f, 179.0f);
    float n = std::max(near_clip, 1e-4f);
    float f = std::max(far_clip, n * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspect, 1e-4f), n, f);
}

}  // namespace sky
