#pragma once
// Geometry that a renderer builds afresh each frame for one camera (lines, particle
// billboards): world-space triangles with colour and texture coordinates.
#include <vector>

#include "engine/core/math.h"

namespace sky {

struct DrawVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

// The camera a renderer builds for: where it is and its axes, for geometry that faces it.
struct ViewInfo {
    Vec3 position{0, 0, 0};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    Vec3 forward{0, 0, 1};
};

// Appends two triangles a b c, a c d (corners in order around the quad).
inline void append_quad(std::vector<DrawVertex>& out, const DrawVertex& a, const DrawVertex& b,
                        const DrawVertex& c, const DrawVertex& d) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
    out.push_back(a);
    out.push_back(c);
    out.push_back(d);
}

}  // namespace sky
