/*
 * Keeps a list of points and turns it into a ribbon of quads facing the camera. At each point,
 * append_geometry crosses the line's direction with the direction to the camera and sets two edge
 * vertices half the local width to either side. From the second point on, it joins them to the
 * previous pair, so neighbouring quads share an edge.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace sky {

SKY_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::declare(TypeBuilder<LineRenderer>& t) {
    t.field("points", &LineRenderer::points_);
    t.field("start_width", &LineRenderer::start_width_);
    t.field("end_width", &LineRenderer::end_width_);
    t.field("color", &LineRenderer::color_);
    t.field("world_space", &LineRenderer::world_space_);
    t.field("material", &LineRenderer::material_);
}

void LineRenderer::set_position_count(int count) { points_.resize(static_cast<std::size_t>(std::max(0, count)), Vec3(0)); }

void LineRenderer::set_position(int index, const Vec3& p) {
    if (index < 0 || index >= position_count()) {
        Log::error("line on '" + game_object().path() + "': no point " + std::to_string(index) + " of " +
                   std::to_string(position_count()));
        return;
    }
    points_[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::position(int index) const {
    return index >= 0 && index < position_count() ? points_[static_cast<std::size_t>(index)] : Vec3(0);
}

Vec3 LineRenderer::world_point(std::size_t i) const {
    return world_space_ ? points_[i] : Vec3(drawn_matrix() * Vec4(points_[i], 1.0f));
}

Bounds LineRenderer::compute_bounds(const Mat4& world) const {
    if (points_.empty()) return Bounds::around(Vec3(world[3]));
    auto at = [&](std::size_t i) { return world_space_ ? points_[i] : Vec3(world * Vec4(points_[i], 1.0f)); };
    Bounds b = Bounds::around(at(0));
    for (std::size_t i = 1; i < points_.size(); ++i) b.encapsulate(at(i));
    // Half the larger width covers the ribbon at its widest, whichever way it turns; fabs keeps a
    // negative width from shrinking the box.
    b.expand(std::max(std::fabs(start_width_), std::fabs(end_width_)) * 0.5f);
    return b;
}

void LineRenderer::append_geometry(const ViewInfo& view, std::vector<DrawVertex>& out) const {
    const std::size_t n = points_.size();
    // Also keeps n - 1 below from being zero.
    if (n < 2) return;
    DrawVertex prev_left{}, prev_right{};
    Vec3 prev_side = view.right;
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 p = world_point(i);
        // Runs from the previous point to the next, which mitres inner corners; the ends use their
        // one neighbour. Its length does not matter, as side is normalised.
        Vec3 tangent = world_point(std::min(i + 1, n - 1)) - world_point(i == 0 ? 0 : i - 1);
        Vec3 side = glm::cross(tangent, view.position - p);
        float len = glm::length(side);
        // Looking straight down the line: keep the last good side so the ribbon does not flip.
        side = len > 1e-6f ? side / len : prev_side;
        prev_side = side;
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        // With three points and widths 0.1 to 0.3, the middle one has t = 0.5, width 0.2 and half
        // 0.1.
        float half = (start_width_ + (end_width_ - start_width_) * t) * 0.5f;
        DrawVertex left{p - side * half, {t, 0}, color_};
        DrawVertex right{p + side * half, {t, 1}, color_};
        if (i > 0) append_quad(out, prev_left, left, right, prev_right);
        prev_left = left;
        prev_right = right;
    }
}

}  // namespace sky
