#pragma once
// A line through a list of points, drawn as a flat ribbon that turns to face the camera; its
// width runs from start_width at the first point to end_width at the last.
//
// Content fields: points (list of [x, y, z]), start_width, end_width, color, world_space
// (points in world space, or in the object's own space), material (optional: its texture and
// colour tint the line).
#include <vector>

#include "engine/reflect/type_builder.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace sky {

class LineRenderer : public Renderer {
    SKY_COMPONENT(LineRenderer)
public:
    LineRenderer() : Renderer(Kind::Geometry) {}

    int position_count() const { return static_cast<int>(points_.size()); }
    // Grows with points at the origin or drops the last ones.
    void set_position_count(int count);
    // Ignored (logged) outside 0..count-1.
    void set_position(int index, const Vec3& p);
    Vec3 position(int index) const;
    const std::vector<Vec3>& positions() const { return points_; }
    void set_positions(const std::vector<Vec3>& points) { points_ = points; }

    float start_width() const { return start_width_; }
    float end_width() const { return end_width_; }
    void set_width(float start, float end) {
        start_width_ = start;
        end_width_ = end;
    }
    const Color& color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }
    bool world_space() const { return world_space_; }
    void set_world_space(bool on) { world_space_ = on; }
    void set_material(std::shared_ptr<Material> m) { material_ = MaterialRef(std::move(m)); }

    Bounds compute_bounds(const Mat4& world) const override;
    void append_geometry(const ViewInfo& view, std::vector<DrawVertex>& out) const override;
    const Material* draw_material() const override { return material_.get(engine()); }

    static void declare(TypeBuilder<LineRenderer>& t);

private:
    Vec3 world_point(std::size_t i) const;

    std::vector<Vec3> points_;
    float start_width_ = 0.1f;
    float end_width_ = 0.1f;
    Color color_{1, 1, 1, 1};
    bool world_space_ = true;
    MaterialRef material_;
};

}  // namespace sky
