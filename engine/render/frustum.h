#pragma once
// A camera's view volume for culling: the four side planes and the near plane from its
// clip matrix, and a far limit measured along its forward axis (so each layer can have its own).
// The tests are inline: the visibility pass makes them for every cell and box it reaches.
#include <bit>
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace sky {

struct Frustum {
    Vec4 planes[5];  // xyz inward normal, w offset: inside where dot(n, p) + w >= 0
    Vec3 eye{0, 0, 0};
    Vec3 forward{0, 0, 1};

    static Frustum from(const Mat4& view_proj, const Vec3& eye, const Vec3& forward);
    // Some part of the box lies inside the view and no farther than far along forward.
    bool intersects(const Bounds& b, float far) const { return intersects_at(b.center(), b.extents(), far); }
    // The same for the box of centre c and extents e.
    bool intersects_at(const Vec3& c, const Vec3& e, float far) const {
        for (const Vec4& p : planes) {
            float r = e.x * std::fabs(p.x) + e.y * std::fabs(p.y) + e.z * std::fabs(p.z);
            if (glm::dot(Vec3(p), c) + p.w + r < 0) return false;
        }
        return nearest(c, e) <= far;
    }
    // intersects_at testing only the planes whose bits are set in cut (bit i: planes[i]): the
    // box is known to lie inside the others (a box around it does, with room for rounding).
    bool intersects_cut_at(const Vec3& c, const Vec3& e, float far, unsigned cut) const {
        for (; cut; cut &= cut - 1) {
            const Vec4& p = planes[std::countr_zero(cut)];
            float r = e.x * std::fabs(p.x) + e.y * std::fabs(p.y) + e.z * std::fabs(p.z);
            if (glm::dot(Vec3(p), c) + p.w + r < 0) return false;
        }
        return nearest(c, e) <= far;
    }
    // The whole box lies on the inner side of all five planes (far not considered): every box
    // inside it passes their part of intersects.
    bool holds(const Bounds& b) const {
        Vec3 c = b.center();
        Vec3 e = b.extents();
        for (const Vec4& p : planes) {
            float r = e.x * std::fabs(p.x) + e.y * std::fabs(p.y) + e.z * std::fabs(p.z);
            if (glm::dot(Vec3(p), c) + p.w - r < 0) return false;
        }
        return true;
    }
    // intersects and holds at once: 0 when the box does not intersect, 2 when it does and the
    // planes hold it, 1 when it only intersects.
    int classify(const Bounds& b, float far) const {
        Vec3 c = b.center();
        Vec3 e = b.extents();
        bool held = true;
        for (const Vec4& p : planes) {
            float r = e.x * std::fabs(p.x) + e.y * std::fabs(p.y) + e.z * std::fabs(p.z);
            float d = glm::dot(Vec3(p), c) + p.w;
            if (d + r < 0) return 0;
            if (d - r < 0) held = false;
        }
        if (!(nearest(c, e) <= far)) return 0;
        return held ? 2 : 1;
    }
    // intersects' far part alone.
    bool within_far(const Bounds& b, float far) const { return nearest(b.center(), b.extents()) <= far; }
    bool within_far_at(const Vec3& c, const Vec3& e, float far) const { return nearest(c, e) <= far; }
    // The whole box lies no farther than far along forward, with room to spare for rounding:
    // every box inside it passes within_far(far).
    bool wholly_within_far(const Bounds& b, float far) const {
        Vec3 c = b.center();
        Vec3 e = b.extents();
        float reach = e.x * std::fabs(forward.x) + e.y * std::fabs(forward.y) + e.z * std::fabs(forward.z);
        float scale = reach + std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z) + std::fabs(eye.x) + std::fabs(eye.y) +
                      std::fabs(eye.z);
        return glm::dot(forward, c - eye) + reach + 1e-3f + 1e-5f * scale <= far;
    }

private:
    // How far along forward the box's nearest point lies.
    float nearest(const Vec3& c, const Vec3& e) const {
        float reach = e.x * std::fabs(forward.x) + e.y * std::fabs(forward.y) + e.z * std::fabs(forward.z);
        return glm::dot(forward, c - eye) - reach;
    }
};

}  // namespace sky
