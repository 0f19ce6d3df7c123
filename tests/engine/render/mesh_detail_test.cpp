// Coarser meshes for curved shapes drawn small: their outline must stay within the error they
// claim (the renderer trusts it to keep the outline within half a pixel), and the level chosen
// for a size must be the coarsest that does.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/render/mesh.h"

namespace sky::test {
namespace {

// Distance from the centre to the mesh's surface along dir (unit), or infinity when missed.
float surface_along(const MeshData& mesh, Vec3 dir) {
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
             c = mesh.vertices[mesh.indices[i + 2]].position;
        Vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
        float det = glm::dot(e1, p);
        if (std::abs(det) < 1e-9f) continue;
        Vec3 s = -a;
        float u = glm::dot(s, p) / det;
        Vec3 q = glm::cross(s, e1);
        float v = glm::dot(dir, q) / det;
        float t = glm::dot(e2, q) / det;
        if (u >= -1e-5f && v >= -1e-5f && u + v <= 1 + 1e-5f && t > 0) best = std::min(best, t);
    }
    return best;
}

TEST(MeshDetail, CoarserSpheresStayWithinTheOutlineErrorTheyClaim) {
    std::size_t triangles = primitive_mesh(PrimitiveMesh::Sphere, 0).indices.size();
    float claimed_before = 0;
    for (int level = 0; level < mesh_detail_levels; ++level) {
        SCOPED_TRACE("detail " + std::to_string(level));
        const MeshData& mesh = primitive_mesh(PrimitiveMesh::Sphere, level);
        float claimed = detail_outline_error(PrimitiveMesh::Sphere, level);
        EXPECT_GE(claimed, claimed_before);
        claimed_before = claimed;
        if (level > 0) {
            EXPECT_LT(mesh.indices.size(), triangles);
        }
        triangles = mesh.indices.size();
        // Directions all round, off the mesh's own symmetry.
        float worst = 0;
        for (int i = 0; i < 40; ++i)
            for (int j = 1; j < 20; ++j) {
                float lon = 6.2831853f * (static_cast<float>(i) + 0.37f) / 40, lat = 3.14159265f * (static_cast<float>(j) / 20 - 0.5f);
                Vec3 dir(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
                float r = surface_along(mesh, dir);
                ASSERT_LE(r, 0.5f + 1e-4f);  // never outside the true sphere
                worst = std::max(worst, (0.5f - r) / 0.5f);
            }
        EXPECT_LE(worst, claimed + 1e-4f);
        EXPECT_GT(worst, claimed * 0.5f);  // and the claim is not wildly generous either
    }
}

TEST(MeshDetail, EveryShapeKeepsItsBoundsAtEveryLevel) {
    for (PrimitiveMesh shape : {PrimitiveMesh::Box, PrimitiveMesh::Plane, PrimitiveMesh::Cylinder, PrimitiveMesh::Cone,
                                PrimitiveMesh::Sphere, PrimitiveMesh::Capsule})
        for (int level = 0; level < mesh_detail_levels; ++level) {
            const MeshData& mesh = primitive_mesh(shape, level);
            ASSERT_FALSE(mesh.indices.empty());
            EXPECT_NEAR(glm::length(mesh.bounds.extents() - primitive_mesh(shape).bounds.extents()), 0, 1e-5f)
                << static_cast<int>(shape) << " at detail " << level;
        }
    EXPECT_EQ(&primitive_mesh(PrimitiveMesh::Box, 3), &primitive_mesh(PrimitiveMesh::Box));  // one level only
}

TEST(MeshDetail, TheCoarsestLevelWithinHalfAPixelIsChosen) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        PrimitiveMesh shape;
        float radius_pixels;
        int level;
    };
    const Case cases[] = {
        // Levels' errors: 1.3%, 3.2%, 6.7%, 14.6% of the radius.
        {PrimitiveMesh::Sphere, 1000, 0}, {PrimitiveMesh::Sphere, 20, 0}, {PrimitiveMesh::Sphere, 12, 1},
        {PrimitiveMesh::Sphere, 5, 2},    {PrimitiveMesh::Sphere, 3, 3},  {PrimitiveMesh::Sphere, 0.1f, 3},
        {PrimitiveMesh::Sphere, inf, 0},  {PrimitiveMesh::Sphere, std::nanf(""), 0},
        {PrimitiveMesh::Capsule, 3, 3},   {PrimitiveMesh::Cylinder, 12, 1},
        {PrimitiveMesh::Box, 0.1f, 0},    {PrimitiveMesh::Plane, 0.1f, 0},
    };
    for (const Case& c : cases) {
        int level = detail_for_size(c.shape, c.radius_pixels);
        EXPECT_EQ(level, c.level) << static_cast<int>(c.shape) << " at " << c.radius_pixels << " pixels";
        // Within half a pixel (the full shape is drawn whatever its error), and the next level
        // would not be.
        if (level > 0) {
            EXPECT_LE(detail_outline_error(c.shape, level) * c.radius_pixels, 0.5f);
        }
        if (level + 1 < mesh_detail_levels && c.shape != PrimitiveMesh::Box && c.shape != PrimitiveMesh::Plane &&
            std::isfinite(c.radius_pixels)) {
            EXPECT_GT(detail_outline_error(c.shape, level + 1) * c.radius_pixels, 0.5f);
        }
    }
}

}  // namespace
}  // namespace sky::test
