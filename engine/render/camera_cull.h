#pragma once
// One camera as the visibility pass tests with it: its view volume, its bit, the layers it
// draws and how far it draws each.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/core/layers.h"
#include "engine/render/frustum.h"

namespace sky::render_detail {

struct CameraCull {
    Frustum frustum;
    std::uint32_t bit = 0;
    std::uint32_t layers = 0;
    float far[Layers::count];
    float far_max = 0;  // over the layers it draws

    bool sees(int layer, const Bounds& b) const {
        return (layers >> layer) & 1u ? frustum.intersects(b, far[layer]) : false;
    }
    // The same for a box within a region that lies wholly inside the planes: only far remains.
    bool sees_inside(int layer, const Bounds& b) const {
        return (layers >> layer) & 1u ? frustum.within_far(b, far[layer]) : false;
    }
    // Both for the box of centre c and extents e (as a box's center() and extents() give them).
    bool sees_at(int layer, const Vec3& c, const Vec3& e) const {
        return (layers >> layer) & 1u ? frustum.intersects_at(c, e, far[layer]) : false;
    }
    // sees_at for a box inside every plane but those in cut (see Frustum::intersects_cut_at).
    bool sees_cut_at(int layer, const Vec3& c, const Vec3& e, unsigned cut) const {
        return (layers >> layer) & 1u ? frustum.intersects_cut_at(c, e, far[layer], cut) : false;
    }
    bool sees_inside_at(int layer, const Vec3& c, const Vec3& e) const {
        return (layers >> layer) & 1u ? frustum.within_far_at(c, e, far[layer]) : false;
    }
    // Every box within region on one of the layers in layer_mask passes sees_inside: the camera
    // draws all those layers and the whole region lies within the nearest of their distances.
    bool sees_all_inside(std::uint32_t layer_mask, const Bounds& region) const {
        if (layer_mask & ~layers) return false;
        float nearest_far = far_max;
        for (std::uint32_t m = layer_mask; m; m &= m - 1) nearest_far = std::min(nearest_far, far[std::countr_zero(m)]);
        return frustum.wholly_within_far(region, nearest_far);
    }
};

}  // namespace sky::render_detail
