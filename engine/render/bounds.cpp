#include "engine/render/bounds.h"

#include <cmath>

namespace sky {

Bounds transform_bounds(const Bounds& local, const Mat4& m) {
    // Centre and extents through the matrix: exact for the box's corners, no loop over eight.
    Vec3 c = Vec3(m * Vec4(local.center(), 1.0f));
    Vec3 e = local.extents();
    Vec3 out_e;
    for (int row = 0; row < 3; ++row)
        out_e[row] = std::fabs(m[0][row]) * e.x + std::fabs(m[1][row]) * e.y + std::fabs(m[2][row]) * e.z;
    return {c - out_e, c + out_e};
}

}  // namespace sky
