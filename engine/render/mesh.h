#pragma once
// The built-in meshes. Sizes, in the object's own units:
//   Box      1 x 1 x 1, centred
//   Plane    1 x 1 in the XZ plane facing +Y; u runs along +X, v along +Z
//   Cylinder radius 0.5, height 2 along Y, centred
//   Cone     base radius 0.5 at y = -0.5, tip at y = +0.5
//   Sphere   radius 0.5
//   Capsule  radius 0.5, height 2 along Y (tip to tip), centred
// Texture coordinates put (0, 0) at the image's bottom-left corner.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/field_traits.h"
#include "engine/render/bounds.h"

namespace sky {

enum class PrimitiveMesh { Box, Plane, Cylinder, Cone, Sphere, Capsule };
inline constexpr int primitive_mesh_count = 6;

template <>
struct EnumNames<PrimitiveMesh> {
    static std::vector<std::string> names() { return {"Box", "Plane", "Cylinder", "Cone", "Sphere", "Capsule"}; }
};

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // triangles; front faces wind counter-clockwise seen from outside
    Bounds bounds;
};

// Built once, shared for the life of the program. Detail 0 is the shape itself; the curved ones
// also come with fewer segments (details 1 to 3) for objects drawn small, where the coarser
// outline stays within half a pixel of the full one. Box and Plane have one level.
inline constexpr int mesh_detail_levels = 4;
const MeshData& primitive_mesh(PrimitiveMesh mesh, int detail = 0);
// How far a detail level's outline lies inside the true one, as a share of the radius.
float detail_outline_error(PrimitiveMesh mesh, int detail);
// The coarsest detail whose outline is off by at most half a pixel on a shape whose radius
// covers radius_pixels on screen.
int detail_for_size(PrimitiveMesh mesh, float radius_pixels);

}  // namespace sky
