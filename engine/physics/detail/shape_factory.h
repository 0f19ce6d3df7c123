#pragma once
// Turns a collider's shape description and its object's scale into a Bullet shape, with what
// the mass properties need: its volume and its inertia per unit mass about its own centre.
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/physics/detail/shape_desc.h"

namespace sky::physics_detail {

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;  // null: nothing to collide with
    // A triangle mesh's data, which its shape points into.
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    bool concave = false;
    float volume = 0;
    Vec3 unit_inertia{0, 0, 0};  // about the shape's centre, along the object's axes
    Vec3 center{0, 0, 0};        // shape centre from the object's origin, object axes, metres
};

// Never fails on odd input: a shape too small or degenerate is clamped to a tiny one, an
// unusable mesh gives no shape; error says why (empty when all was well).
BuiltShape build_shape(const ShapeDesc& desc, const Vec3& scale, std::string& error);

}  // namespace sky::physics_detail
