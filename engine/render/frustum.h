#pragma once
// A camera's view volume for culling: the four side planes and the near plane from its
// clip matrix, and a far limit measured along its forward axis (so each layer can have its own).
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace sky {

struct Frustum {
    Vec4 planes[5];  // xyz inward normal, w offset: inside where dot(n, p) + w >= 0
    Vec3 eye{0, 0, 0};
    Vec3 forward{0, 0, 1};

    static Frustum from(const Mat4& view_proj, const Vec3& eye, const Vec3& forward);
    // Some part of the box lies inside the view and no farther than far along forward.
    bool intersects(const Bounds& b, float far) const;
    // The whole box lies on the inner side of all five planes (far not considered): every box
    // inside it passes their part of intersects.
    bool holds(const Bounds& b) const;
    // intersects' far part alone.
    bool within_far(const Bounds& b, float far) const {
        Vec3 c = b.center();
        Vec3 e = b.extents();
        float reach = e.x * std::fabs(forward.x) + e.y * std::fabs(forward.y) + e.z * std::fabs(forward.z);
        return glm::dot(forward, c - eye) - reach <= far;
    }
};

}  // namespace sky
