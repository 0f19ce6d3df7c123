#pragma once
// Axis-aligned boxes in world space: what visibility tests against each camera's view.
#include "engine/core/math.h"

namespace sky {

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    void encapsulate(const Vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void expand(float amount) {
        min -= Vec3(amount);
        max += Vec3(amount);
    }
    static Bounds around(const Vec3& p) { return {p, p}; }
};

// The box in world space that holds a local box carried by matrix m.
Bounds transform_bounds(const Bounds& local, const Mat4& m);

}  // namespace sky
