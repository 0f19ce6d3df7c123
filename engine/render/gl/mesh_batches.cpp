#include "engine/render/gl/mesh_batches.h"

#include <algorithm>

#include "engine/render/material.h"

namespace sky::render_detail {

Lighting lighting_of(const Material& m, PrimitiveMesh shape) {
    if (!m.lit()) return Lighting::None;
    return shape == PrimitiveMesh::Box || shape == PrimitiveMesh::Plane ? Lighting::PerFace : Lighting::PerPixel;
}

bool ground_like(const Bounds& b) {
    Vec3 e = b.extents();
    float wide = std::max(e.x, e.z);
    return wide > 30.0f && e.y < 0.25f * wide;
}

std::size_t order_opaque(std::vector<MeshItem>& opaque, std::vector<BatchRun>& runs, std::vector<MeshItem>& scratch) {
    // Ground last, by material and mesh: where two pieces are level the later one wins. They
    // are drawn in the reverse order with a strict depth test, which leaves the same winner
    // (the later piece among the nearest) while a street over the ground plane is shaded once,
    // not twice. The rest by batch (one instanced draw each), nearest first within one, so the
    // rasteriser skips the shading of what lies behind (the shader neither discards nor writes
    // depth).
    std::stable_sort(opaque.begin(), opaque.end(), [](const MeshItem& a, const MeshItem& b) {
        if (a.ground != b.ground) return b.ground;
        if (a.ground) {
            if (a.material->serial() != b.material->serial()) return a.material->serial() < b.material->serial();
            return a.mesh < b.mesh;
        }
        if (a.lighting != b.lighting) return a.lighting < b.lighting;
        if (a.fog != b.fog) return a.fog < b.fog;
        if (a.texture_serial != b.texture_serial) return a.texture_serial < b.texture_serial;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.distance < b.distance;
    });
    // Then the batches themselves nearest first (ground ones stay last, in their order).
    runs.clear();
    for (std::size_t i = 0; i < opaque.size();) {
        std::size_t j = i + 1;
        while (j < opaque.size() && opaque[j].batches_with(opaque[i])) ++j;
        runs.push_back({i, j, opaque[i].ground ? std::numeric_limits<float>::infinity() : opaque[i].distance});
        i = j;
    }
    std::stable_sort(runs.begin(), runs.end(), [](const BatchRun& a, const BatchRun& b) { return a.nearest < b.nearest; });
    scratch.clear();
    for (const BatchRun& r : runs)
        scratch.insert(scratch.end(), opaque.begin() + static_cast<std::ptrdiff_t>(r.first),
                       opaque.begin() + static_cast<std::ptrdiff_t>(r.end));
    opaque.swap(scratch);
    auto first_ground = std::find_if(opaque.begin(), opaque.end(), [](const MeshItem& it) { return it.ground; });
    std::reverse(first_ground, opaque.end());
    return static_cast<std::size_t>(first_ground - opaque.begin());
}

}  // namespace sky::render_detail
