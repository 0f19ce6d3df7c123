#pragma once
// A collider's shape in its own frame, before scale: what each collider type reports and what
// the shape factory turns into a Bullet shape.
#include <vector>

#include "engine/core/math.h"

namespace sky::physics_detail {

struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};  // box: full size
    float radius = 0.5f;
    float height = 2.0f;  // capsule: whole length along axis
    int axis = 1;         // capsule: 0 X, 1 Y, 2 Z
    const std::vector<Vec3>* vertices = nullptr;
    const std::vector<int>* triangles = nullptr;
};

}  // namespace sky::physics_detail
