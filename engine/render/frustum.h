#pragma once
// A camera's view volume for culling: the four side planes and the near plane from its
// clip matrix, and a far limit measured along its forward axis (so each layer can have its own).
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
};

}  // namespace sky
