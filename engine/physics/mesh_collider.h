#pragma once
// A triangle mesh for static ground and buildings: vertices in the object's local space and
// three vertex indices per triangle. Only static: under a rigid body it is left out, with one
// log line.
#include <vector>

#include "engine/physics/collider.h"

namespace sky {

class MeshCollider : public Collider {
    SKY_COMPONENT(MeshCollider)
public:
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Refused, with one log line, when an index is out of range, the index count is not a
    // multiple of three or a vertex is not finite.
    void set_mesh(std::vector<Vec3> vertices, std::vector<int> triangles);

    static void declare(TypeBuilder<MeshCollider>& t);

private:
    void describe(physics_detail::ShapeDesc& out) const override;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace sky
