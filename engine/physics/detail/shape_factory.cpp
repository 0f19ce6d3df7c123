// Bullet's inline box code, compiled here for the box with slack, trips a false
// maybe-uninitialized warning inside Bullet's own headers.
#pragma GCC diagnostic push
#if !defined(__clang__)  // clang has no such warning, and warns about the unknown name
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "engine/physics/detail/shape_factory.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/slack_shapes.h"

namespace sky::physics_detail {
namespace {

// Below this a dimension is treated as this: Bullet's convex shapes need some thickness.
constexpr float min_extent = 1e-4f;
constexpr float pi = 3.14159265358979f;

// The sign is dropped, so mirrored scales work: -2 becomes 2, while 0 and NaN both become 0.0001.
float clamp_extent(float v) { return std::isfinite(v) ? std::max(std::fabs(v), min_extent) : min_extent; }

void build_box(const ShapeDesc& d, const Vec3& s, BuiltShape& out) {
    // Each side is clamped after scaling, so a box flattened by a zero scale keeps a little
    // thickness. Bullet takes half sizes, while volume and inertia use the full ones.
    Vec3 full(clamp_extent(d.size.x * s.x), clamp_extent(d.size.y * s.y), clamp_extent(d.size.z * s.z));
    Vec3 half = full * 0.5f;
    auto box = std::make_unique<Slack<btBoxShape>>(to_bt(half));
    // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
    float smallest = std::min({half.x, half.y, half.z});
    // A half side of 0.5 keeps 0.04; one of 0.05 gets 0.01.
    box->setMargin(std::min(0.04f, smallest * 0.2f));
    out.shape = std::move(box);
    out.volume = full.x * full.y * full.z;
    // Solid box, per unit of mass: 2 x 1 x 1 gives (1 + 1) / 12 about x and (4 + 1) / 12 about y
    // and z.
    out.unit_inertia = Vec3(full.y * full.y + full.z * full.z, full.x * full.x + full.z * full.z,
                            full.x * full.x + full.y * full.y) /
                       12.0f;
}

void build_sphere(const ShapeDesc& d, const Vec3& s, BuiltShape& out) {
    // A sphere cannot stretch unevenly, so the largest scale wins: radius 0.5 under (1, -3, 2)
    // becomes 1.5.
    float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    float r = clamp_extent(d.radius * scale);
    out.shape = std::make_unique<Slack<btSphereShape>>(r);
    out.volume = 4.0f / 3.0f * pi * r * r * r;
    out.unit_inertia = Vec3(0.4f * r * r);
}

void build_capsule(const ShapeDesc& d, const Vec3& s, BuiltShape& out) {
    int axis = std::clamp(d.axis, 0, 2);
    float along = std::fabs(s[axis]);
    // The two axes across the capsule; for axis 2 the remainder wraps round to 0 and 1.
    float across = std::max(std::fabs(s[(axis + 1) % 3]), std::fabs(s[(axis + 2) % 3]));
    float r = clamp_extent(d.radius * across);
    // Bullet wants the length between the ball centres, not the whole length: height 2 with radius
    // 0.5 leaves 1. When the balls use up the height, 0 remains and the capsule is a ball.
    float h = std::max(0.0f, (std::isfinite(d.height) ? std::fabs(d.height) * along : 0.0f) - 2.0f * r);
    if (axis == 0) out.shape = std::make_unique<Slack<btCapsuleShapeX>>(r, h);
    else if (axis == 1) out.shape = std::make_unique<Slack<btCapsuleShape>>(r, h);
    else out.shape = std::make_unique<Slack<btCapsuleShapeZ>>(r, h);
    // A cylinder of length h with a half ball at each end.
    float v_cyl = pi * r * r * h;
    float v_caps = 4.0f / 3.0f * pi * r * r * r;
    out.volume = v_cyl + v_caps;
    // Mass is shared out by volume. The clamped radius keeps the total above zero, so the division
    // holds even for h = 0.
    float m_cyl = v_cyl / out.volume, m_caps = v_caps / out.volume;
    float i_axis = m_cyl * r * r / 2.0f + m_caps * 0.4f * r * r;
    // The h terms move the half balls out to the cylinder's ends; with h = 0 this falls back to
    // the sphere's 0.4 r².
    float i_across = m_cyl * (h * h / 12.0f + r * r / 4.0f) +
                     m_caps * (0.4f * r * r + h * h / 4.0f + 3.0f * h * r / 8.0f);
    out.unit_inertia = Vec3(i_across);
    out.unit_inertia[axis] = i_axis;
}

// Expects both pointers to be set. On bad data it fills error and leaves the shape null; on
// success volume and inertia stay 0.
void build_mesh(const ShapeDesc& d, const Vec3& s, BuiltShape& out, std::string& error) {
    const auto& verts = *d.vertices;
    const auto& tris = *d.triangles;
    if (tris.empty() || tris.size() % 3 != 0) {
        error = "needs three indices per triangle and at least one triangle";
        return;
    }
    // Checked up front because Bullet follows these indices into the vertex array without checking
    // them.
    for (int i : tris)
        if (i < 0 || static_cast<std::size_t>(i) >= verts.size()) {
            error = "has a triangle index out of range";
            return;
        }
    out.vertices.reserve(verts.size() * 3);
    for (const Vec3& v : verts) {
        Vec3 p = v * s;
        if (!finite(p)) {
            error = "has a vertex that is not a finite number";
            out.vertices.clear();
            return;
        }
        out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z});
    }
    out.indices = tris;
    // Bullet keeps pointers into these two vectors instead of copying them, so neither may be
    // resized while the shape lives. Moving the BuiltShape is fine, as a moved vector keeps its
    // buffer.
    out.mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(verts.size()), out.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
    out.concave = true;
}

}  // namespace

BuiltShape build_shape(const ShapeDesc& desc, const Vec3& scale, std::string& error) {
    BuiltShape out;
    error.clear();
    // One non-finite component discards the whole scale, not just that axis.
    Vec3 s = finite(scale) ? scale : Vec3(1);
    // The centre keeps the scale's sign, unlike the sizes: centre (1, 0, 0) under (-2, 1, 1) lands
    // at (-2, 0, 0).
    out.center = desc.center * s;
    if (!finite(out.center)) out.center = Vec3(0);
    switch (desc.kind) {
        case ShapeDesc::Kind::Box: build_box(desc, s, out); break;
        case ShapeDesc::Kind::Sphere: build_sphere(desc, s, out); break;
        case ShapeDesc::Kind::Capsule: build_capsule(desc, s, out); break;
        case ShapeDesc::Kind::Mesh:
            if (desc.vertices && desc.triangles) build_mesh(desc, s, out, error);
            else error = "has no mesh";
            break;
    }
    return out;
}

}  // namespace sky::physics_detail

#pragma GCC diagnostic pop
