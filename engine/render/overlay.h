#pragma once
// Screen-space quads drawn over the 3D view (the UI, fades). Positions are in window pixels with
// the origin at the top left; later quads draw over earlier ones. The engine clears the list as
// each frame begins; the UI fills it before the draw phase (in its visibility phase, so layout
// runs in every run mode) and the renderer draws it over the scene.
#include <vector>

#include "engine/core/math.h"

namespace sky {

class Texture;

struct OverlayQuad {
    Vec2 min;  // top-left corner, pixels
    Vec2 max;  // bottom-right corner, pixels
    Vec2 uv_min{0, 0};  // texture coordinates at min; (0, 0) is the image's top-left pixel
    Vec2 uv_max{1, 1};
    Color color{1, 1, 1, 1};
    const Texture* texture = nullptr;  // null: plain colour
    // Clip rectangle in pixels (min, max); all zero means no clipping.
    Vec4 clip{0, 0, 0, 0};
    // Turned about its centre by this many radians, clockwise on the screen.
    float turn = 0;
};

class Overlay {
public:
    void add(const OverlayQuad& q) { quads_.push_back(q); }
    const std::vector<OverlayQuad>& quads() const { return quads_; }
    void clear() { quads_.clear(); }  // keeps capacity: no allocation in a steady frame

private:
    std::vector<OverlayQuad> quads_;
};

}  // namespace sky
