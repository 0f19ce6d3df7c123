#pragma once
// Inside the GL backend: the mesh items of one camera's frame, how each is drawn (mesh detail,
// lighting, how much fog work) and the order opaque ones are drawn in.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bounds.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/mesh.h"
#include "engine/render/render_backend.h"

namespace sky {
class Material;
class Texture;
}  // namespace sky

namespace sky::render_detail {

using gl::Lighting;

enum class FogWork { None, PerCorner, PerPixel };

// Items batch by what the shader and the draw share: lighting, fog work, texture and mesh.
// Colour and texture placement are per instance, so materials that differ only in those draw
// together.
struct MeshItem {
    const Material* material;
    const Texture* texture;  // the material's, or null
    std::uint64_t texture_serial;  // 0 without one
    Lighting lighting;
    FogWork fog;
    int mesh;  // shape * mesh_detail_levels + detail
    const Mat4* world;
    float distance;  // transparent ones sort by it
    bool ground = false;  // wide and flat: drawn after the other opaque items

    bool batches_with(const MeshItem& o) const {
        return texture == o.texture && lighting == o.lighting && fog == o.fog && mesh == o.mesh &&
               ground == o.ground;
    }
};

struct MeshInstance {
    Mat4 world;
    Vec4 color;
    Vec4 uv_transform;  // scale xy, offset zw
};

Lighting lighting_of(const Material& m, PrimitiveMesh shape);

// Ground, streets, plazas and water cover most of the picture, and most of what they cover lies
// behind something standing on them: drawn last, their hidden pixels fail the depth test
// before any shading.
bool ground_like(const Bounds& b);

// How many pixels a length covers on screen at a distance, for picking mesh detail levels.
class ScreenScale {
public:
    ScreenScale(const FrameCamera& cam, int viewport_height) {
        const ViewInfo& v = cam.view;
        Vec4 a = cam.view_proj * Vec4(v.position + v.forward, 1);
        Vec4 b = cam.view_proj * Vec4(v.position + v.forward + v.up, 1);
        Vec4 far = cam.view_proj * Vec4(v.position + 2.0f * v.forward, 1);
        if (a.w <= 0 || b.w <= 0) return;
        per_metre_ = std::abs(b.y / b.w - a.y / a.w) * 0.5f * static_cast<float>(viewport_height);
        perspective_ = std::abs(far.w - a.w) > 1e-6f;
    }
    // Generous: a shape the camera is near or inside counts as covering the whole screen.
    float pixels(float radius, float distance) const {
        if (!perspective_) return radius * per_metre_;
        float nearest = distance - radius;
        return nearest > 1e-3f ? radius * per_metre_ / nearest : std::numeric_limits<float>::infinity();
    }

private:
    float per_metre_ = std::numeric_limits<float>::infinity();
    bool perspective_ = true;
};

// The fog mode a shader variant needs for this much fog work.
inline int fog_mode_for(FogWork w, const FrameLighting& l) { return w == FogWork::None ? 0 : l.fog_mode; }

// How much of the fog an object needs worked out. Linear fog is nil short of its start, so an
// object wholly nearer needs none. Fog worked out at the corners and spread across a face
// strays from the true fog by at most slope * r^2 / (2 d) for an object of radius r whose nearest
// point is d away (a straight edge's distance against the true one); under half a step of 8-bit
// colour it cannot show.
class FogPlan {
public:
    explicit FogPlan(const FrameLighting& l) : linear_(l.fog_mode == 1), start_(l.fog_start) {
        if (l.fog_mode == 1) slope_ = 1.0f / std::max(l.fog_end - l.fog_start, 1e-4f);
        if (l.fog_mode == 2) slope_ = std::abs(l.fog_density);
        if (l.fog_mode == 3) slope_ = 0.86f * std::abs(l.fog_density);  // max of d/dd (1 - e^-(kd)^2)
    }
    FogWork work(float radius, float distance) const {
        if (slope_ <= 0 || (linear_ && distance + radius <= start_)) return FogWork::None;
        float nearest = distance - radius;
        if (nearest > 1e-3f && slope_ * radius * radius / (2 * nearest) <= 0.5f / 255) return FogWork::PerCorner;
        return FogWork::PerPixel;
    }
private:
    bool linear_;
    float start_;
    float slope_ = 0;
};

struct BatchRun {
    std::size_t first, end;
    float nearest;
};

// Puts opaque items in drawing order and returns where the ground pieces start (they end the
// list). Stable sorts on run-independent keys: ties keep the order the renderers were
// submitted in. runs and scratch are reused storage.
std::size_t order_opaque(std::vector<MeshItem>& opaque, std::vector<BatchRun>& runs, std::vector<MeshItem>& scratch);

}  // namespace sky::render_detail
