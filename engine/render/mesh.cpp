#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sky {
namespace {

constexpr float pi = 3.14159265358979f;

class MeshMaker {
public:
    std::uint16_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        mesh.vertices.push_back({p, glm::normalize(n), uv});
        return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
    }
    // Winds each triangle so that it faces the way its vertex normals point, whatever order the
    // generator listed the corners in.
    void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const auto& va = mesh.vertices[a];
        const auto& vb = mesh.vertices[b];
        const auto& vc = mesh.vertices[c];
        Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        if (glm::dot(face, face) < 1e-12f) return;  // degenerate (a pole of a sphere)
        Vec3 n = va.normal + vb.normal + vc.normal;
        // Seen from the side the normal points to, in this left-handed frame, a front face's
        // corners run counter-clockwise: the plain cross product then points inward.
        if (glm::dot(face, n) > 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    MeshData finish() {
        mesh.bounds = Bounds::around(mesh.vertices.front().position);
        for (const auto& v : mesh.vertices) mesh.bounds.encapsulate(v.position);
        return std::move(mesh);
    }
    MeshData mesh;
};

MeshData make_box() {
    MeshMaker m;
    // Each face: normal, and the two axes u and v run along.
    const std::array<std::array<Vec3, 3>, 6> faces = {{
        {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
        {Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 1, 0)},
        {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {Vec3(-1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)},
        {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)},
    }};
    for (const auto& [n, u, v] : faces) {
        Vec3 c = n * 0.5f;
        auto a = m.vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
        auto b = m.vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
        auto d = m.vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
        auto e = m.vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
        m.quad(a, b, d, e);
    }
    return m.finish();
}

MeshData make_plane() {
    MeshMaker m;
    Vec3 n(0, 1, 0);
    auto a = m.vertex({-0.5f, 0, -0.5f}, n, {0, 0});
    auto b = m.vertex({0.5f, 0, -0.5f}, n, {1, 0});
    auto c = m.vertex({0.5f, 0, 0.5f}, n, {1, 1});
    auto d = m.vertex({-0.5f, 0, 0.5f}, n, {0, 1});
    m.quad(a, b, c, d);
    return m.finish();
}

// A flat disc facing up or down.
void cap(MeshMaker& m, float y, float radius, bool up, int segments) {
    Vec3 n(0, up ? 1.0f : -1.0f, 0);
    auto centre = m.vertex({0, y, 0}, n, {0.5f, 0.5f});
    std::uint16_t prev = 0;
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * pi * static_cast<float>(i) / static_cast<float>(segments);
        Vec3 p(std::sin(a) * radius, y, std::cos(a) * radius);
        auto v = m.vertex(p, n, {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
        if (i > 0) m.triangle(centre, prev, v);
        prev = v;
    }
}

// The side of a cylinder or cone: a ring at the bottom, one at the top.
void side(MeshMaker& m, float y0, float r0, float y1, float r1, int segments) {
    float slope = (r0 - r1) / (y1 - y0);
    std::uint16_t pb = 0, pt = 0;
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segments);
        float a = 2 * pi * t;
        Vec3 dir(std::sin(a), 0, std::cos(a));
        Vec3 n = glm::normalize(dir + Vec3(0, slope, 0));
        auto b = m.vertex(dir * r0 + Vec3(0, y0, 0), n, {t, 0});
        auto top = m.vertex(dir * r1 + Vec3(0, y1, 0), n, {t, 1});
        if (i > 0) m.quad(pb, b, top, pt);
        pb = b;
        pt = top;
    }
}

// Segments around the curved shapes at each detail level; a sphere's rings keep the same angle
// between edges as its segments (half as many, they span half the turn).
constexpr std::array<int, mesh_detail_levels> level_segments = {24, 16, 12, 8};
constexpr std::array<int, mesh_detail_levels> level_rings = {16, 10, 6, 4};

MeshData make_cylinder(int level) {
    MeshMaker m;
    int n = level_segments[static_cast<std::size_t>(level)];
    side(m, -1, 0.5f, 1, 0.5f, n);
    cap(m, 1, 0.5f, true, n);
    cap(m, -1, 0.5f, false, n);
    return m.finish();
}

MeshData make_cone(int level) {
    MeshMaker m;
    int n = level_segments[static_cast<std::size_t>(level)];
    side(m, -0.5f, 0.5f, 0.5f, 0.0f, n);
    cap(m, -0.5f, 0.5f, false, n);
    return m.finish();
}

// Rings of a sphere of radius r from latitude lat0 to lat1 (radians, -pi/2 south pole), the
// ring centres shifted by y_shift (capsules stretch the equator apart).
void sphere_band(MeshMaker& m, float r, float lat0, float lat1, int rings, int segments, float y_shift,
                 float v0, float v1) {
    std::vector<std::uint16_t> prev, cur;
    for (int j = 0; j <= rings; ++j) {
        float tj = static_cast<float>(j) / static_cast<float>(rings);
        float lat = lat0 + (lat1 - lat0) * tj;
        cur.clear();
        for (int i = 0; i <= segments; ++i) {
            float ti = static_cast<float>(i) / static_cast<float>(segments);
            float lon = 2 * pi * ti;
            Vec3 n(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
            cur.push_back(m.vertex(n * r + Vec3(0, y_shift, 0), n, {ti, v0 + (v1 - v0) * tj}));
        }
        if (j > 0)
            for (int i = 0; i < segments; ++i) m.quad(prev[i], prev[i + 1], cur[i + 1], cur[i]);
        prev.swap(cur);
    }
}

MeshData make_sphere(int level) {
    MeshMaker m;
    auto l = static_cast<std::size_t>(level);
    sphere_band(m, 0.5f, -pi / 2, pi / 2, level_rings[l], level_segments[l], 0, 0, 1);
    return m.finish();
}

MeshData make_capsule(int level) {
    MeshMaker m;
    auto l = static_cast<std::size_t>(level);
    int rings = level_rings[l] / 2, n = level_segments[l];
    sphere_band(m, 0.5f, -pi / 2, 0, rings, n, -0.5f, 0, 0.25f);
    side(m, -0.5f, 0.5f, 0.5f, 0.5f, n);
    sphere_band(m, 0.5f, 0, pi / 2, rings, n, 0.5f, 0.75f, 1);
    return m.finish();
}

bool curved(PrimitiveMesh mesh) { return mesh != PrimitiveMesh::Box && mesh != PrimitiveMesh::Plane; }

}  // namespace

const MeshData& primitive_mesh(PrimitiveMesh mesh, int detail) {
    using Levels = std::array<MeshData, mesh_detail_levels>;
    auto levels = [](MeshData (*make)(int)) { return Levels{make(0), make(1), make(2), make(3)}; };
    static const std::array<Levels, primitive_mesh_count> meshes = {
        Levels{make_box()},      Levels{make_plane()},    levels(make_cylinder),
        levels(make_cone),       levels(make_sphere),     levels(make_capsule),
    };
    int i = static_cast<int>(mesh);
    const Levels& shape = meshes[static_cast<std::size_t>(i >= 0 && i < primitive_mesh_count ? i : 0)];
    if (detail <= 0 || detail >= mesh_detail_levels || shape[static_cast<std::size_t>(detail)].vertices.empty())
        return shape[0];
    return shape[static_cast<std::size_t>(detail)];
}

float detail_outline_error(PrimitiveMesh mesh, int detail) {
    // The middle of a face spanning half angles a around and b along lies r(1 - cos a cos b)
    // inside the true surface, the deepest any point of the face goes (and so any outline).
    // Worked out once: the renderer asks for every curved object it draws.
    static const std::array<float, mesh_detail_levels> errors = [] {
        std::array<float, mesh_detail_levels> e{};
        for (std::size_t l = 0; l < e.size(); ++l) {
            float around = pi / static_cast<float>(level_segments[l]);
            float along = pi / 2 / static_cast<float>(level_rings[l]);
            e[l] = 1.0f - std::cos(around) * std::cos(along);
        }
        return e;
    }();
    if (!curved(mesh)) return 0;
    return errors[static_cast<std::size_t>(std::clamp(detail, 0, mesh_detail_levels - 1))];
}

int detail_for_size(PrimitiveMesh mesh, float radius_pixels) {
    if (!curved(mesh)) return 0;
    int level = 0;
    while (level + 1 < mesh_detail_levels && detail_outline_error(mesh, level + 1) * radius_pixels <= 0.5f) ++level;
    return level;
}

}  // namespace sky
