/*
 * Checks a triangle mesh, stores it and describes it to the physics side. set_mesh takes its own
 * copies and replaces the stored mesh only once every check has passed, then announces the new
 * shape; a refused mesh leaves the old one in place.
 */
#include "engine/physics/mesh_collider.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/shape_desc.h"

namespace sky {

SKY_REGISTER_COMPONENT(MeshCollider)

void MeshCollider::declare(TypeBuilder<MeshCollider>& t) {
    declare_common(t);
    t.field("vertices", &MeshCollider::vertices_);
    t.field("triangles", &MeshCollider::triangles_);
}

void MeshCollider::set_mesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    std::string problem;
    if (triangles.size() % 3 != 0) problem = "the index count is not a multiple of three";
    // With 4 vertices the indices 0 to 3 pass and 4 is refused. A later problem overwrites an
    // earlier one, so a single reason is logged.
    for (int i : triangles)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) problem = "an index is out of range";
    for (const Vec3& v : vertices)
        if (!physics_detail::finite(v)) problem = "a vertex is not finite";
    if (!problem.empty()) {
        Log::error("MeshCollider on '" + game_object().path() + "': mesh refused; " + problem);
        return;
    }
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shape_changed();
}

void MeshCollider::describe(physics_detail::ShapeDesc& out) const {
    out.kind = physics_detail::ShapeDesc::Kind::Mesh;
    out.center = center();
    // Pointers to the members, not copies: they hold only while this collider lives.
    out.vertices = &vertices_;
    out.triangles = &triangles_;
}

}  // namespace sky
