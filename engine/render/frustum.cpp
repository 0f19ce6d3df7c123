#include "engine/render/frustum.h"

#include <cmath>

namespace sky {

Frustum Frustum::from(const Mat4& m, const Vec3& eye, const Vec3& forward) {
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Frustum f;
    // Clip space keeps -w <= x, y, z <= w; each inequality is a plane in world space.
    f.planes[0] = row(3) + row(0);
    f.planes[1] = row(3) - row(0);
    f.planes[2] = row(3) + row(1);
    f.planes[3] = row(3) - row(1);
    f.planes[4] = row(3) + row(2);
    for (Vec4& p : f.planes) {
        float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
    f.eye = eye;
    f.forward = forward;
    return f;
}

}  // namespace sky
