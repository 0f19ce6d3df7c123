#pragma once
// Base of everything drawn in the 3D view (mesh renderers, line renderers, particle systems).
// Each visibility pass, in every run mode, tests its world box against each enabled camera;
// when it becomes seen by some camera, or by none, the enabled components on its object get
// on_became_visible or on_became_invisible. A renderer that is disabled, hidden or destroyed
// while seen counts as no longer seen.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/math.h"
#include "engine/render/bounds.h"
#include "engine/render/draw_geometry.h"
#include "engine/render/static_grid.h"

namespace sky {

class Material;
class RenderSystem;
class Rigidbody;

class Renderer : public Component, private TransformWatch {
public:
    enum class Kind { Mesh, Geometry };

    // Seen by at least one enabled camera in the latest visibility pass.
    bool is_visible() const { return visible_; }
    // World box of what it draws, as of the latest visibility pass.
    const Bounds& bounds() const { return bounds_; }
    // The matrix it was drawn with (the pose blended between fixed steps when its body
    // interpolates).
    const Mat4& drawn_matrix() const { return world_; }
    Kind kind() const { return kind_; }

    void on_enable() override;
    void on_disable() override;

    // For the render system.
    virtual Bounds compute_bounds(const Mat4& world) const = 0;
    // For renderers whose box follows from their transform and a shape alone: a number that
    // changes when the shape does, so the box is kept while both stay; -1: worked out each pass.
    virtual int shape_key() const { return -1; }
    // Geometry renderers: world-space triangles for one camera, and what to draw them with.
    virtual void append_geometry(const ViewInfo& view, std::vector<DrawVertex>& out) const {}
    virtual const Material* draw_material() const { return nullptr; }
    // Bit i: seen by the i-th camera of the latest pass (cameras in depth order).
    std::uint32_t camera_mask() const { return camera_mask_; }

protected:
    explicit Renderer(Kind kind) : kind_(kind) {}

private:
    friend class RenderSystem;
    void transform_moved() override;
    Kind kind_;
    bool visible_ = false;
    std::uint32_t camera_mask_ = 0;
    int index_ = -1;  // place in the render system's list while enabled
    Mat4 world_{1.0f};
    Bounds bounds_;
    // What world_ and bounds_ were made from: the transform's stamp and the shape key.
    std::uint64_t bounds_stamp_ = 0;
    int bounds_shape_ = -1;
    // The nearest rigid body at or above the renderer, as of the hierarchy epoch noted.
    const Rigidbody* body_ = nullptr;
    std::uint64_t body_epoch_ = 0;
    // Still renderers live in the system's grid, the rest in its loose list, tested each pass.
    RenderSystem* system_ = nullptr;
    render_detail::GridHandle grid_;
    int loose_index_ = -1;
    int still_passes_ = 0;  // passes in a row whose box was kept
    bool evict_queued_ = false;
};

}  // namespace sky
