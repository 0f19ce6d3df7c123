#pragma once
// Paints the top-down map of a scene's static colliders into a texture (minimap internals).
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace sky {
class Engine;
class Texture;
}  // namespace sky

namespace sky::platform {

enum class FootprintKind { Ground, Water, Tree, Building };

// One static collider seen from above: a box in its object's frame.
struct Footprint {
    FootprintKind kind = FootprintKind::Building;
    Mat4 world_to_local{1.0f};
    Vec3 local_center{0, 0, 0};
    Vec3 half_size{0.5f, 0.5f, 0.5f};
    Vec3 axis_scale{1, 1, 1};  // world metres per local unit along each axis
    float center_y = 0;  // world height of the box centre
    Vec2 min{0, 0};      // world X/Z bounds
    Vec2 max{0, 0};
    float top = 0;       // world height of the highest corner
    bool has_color = false;  // drawn in its renderer's colour
    Color color{1, 1, 1, 1};
};

struct MapColors {
    Color ground, low, high, water, tree;
};

// Every enabled, non-trigger collider without a rigid body in the live scene (trees also as
// triggers), as footprints, in the colour of a mesh renderer on the same object when it has one.
std::vector<Footprint> collect_footprints(Engine& engine);
// Paints footprints over the area into a texture of `resolution` texels along its longer side.
std::shared_ptr<Texture> paint_map(const std::vector<Footprint>& footprints, Vec2 area_min, Vec2 area_max,
                                   int resolution, const MapColors& colors);
// A small arrow pointing along heading (degrees, 0 = up on the map = world +Z, clockwise).
void paint_arrow(Texture& texture, float heading_degrees, Color color);

}  // namespace sky::platform
