#pragma once
// Paints the top-down map of a scene's static geometry into a texture (minimap internals).
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace sky {
class Engine;
class Texture;
}  // namespace sky

namespace sky::platform {

enum class FootprintKind { Ground, Water, Tree, Building };

// One static thing seen from above: a box (or a round shape) in its object's frame.
struct Footprint {
    FootprintKind kind = FootprintKind::Building;
    bool round = false;                  // spheres, cylinders, cones and capsules
    Mat4 world_to_local{1.0f};
    Vec3 local_center{0, 0, 0};
    Vec3 half_size{0.5f, 0.5f, 0.5f};
    Vec3 axis_scale{1, 1, 1};            // world metres per local unit along each axis
    float center_y = 0;                  // world height of the box centre
    Vec2 min{0, 0};                      // world X/Z bounds
    Vec2 max{0, 0};
    float top = 0;                       // world height of the highest corner
    float bottom = 0;
    bool has_color = false;              // drawn in its material's colour
    Color color{1, 1, 1, 1};
    std::shared_ptr<Texture> texture;    // flat textured surfaces are drawn with their texture
    Vec2 uv_scale{1, 1};
    Vec2 uv_offset{0, 0};
};

struct MapColors {
    Color ground, low, high, water, tree;
};

// What the map shows: every enabled mesh renderer that no rigid body moves (opaque materials
// only), and every enabled collider of the same kind on an object without a renderer (trees
// also as triggers; other triggers are left out).
std::vector<Footprint> collect_footprints(Engine& engine);
// Paints footprints over the area into a texture of `resolution` texels along its longer side.
std::shared_ptr<Texture> paint_map(const std::vector<Footprint>& footprints, Vec2 area_min, Vec2 area_max,
                                   int resolution, const MapColors& colors);
// The marker's arrow in a texture of w x h texels, pointing along heading (degrees, 0 = up on
// the map = world +Z, clockwise); texel coordinates, y down.
struct ArrowShape {
    static constexpr float outline_scale = 0.85f;  // the outline is the arrow grown by 1 / this
    Vec2 centre, tip, left, right, notch;
    ArrowShape(int w, int h, float heading_degrees);
    bool holds(Vec2 q) const;
    bool outline_holds(Vec2 q) const { return holds(centre + (q - centre) * outline_scale); }
};
// Paints the arrow: each texel from four samples of the arrow, over its darker outline.
void paint_arrow(Texture& texture, float heading_degrees, Color color);

}  // namespace sky::platform
