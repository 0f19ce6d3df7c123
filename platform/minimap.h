#pragma once
// A minimap: follows a target object and draws a top-down map of the city around it onto a UI
// canvas. The map is painted once, when the component starts (under the scene load, so flight
// never waits for it), from the scene's static geometry seen from above: flat surfaces with
// their textures, volumes in their colour, lighter the taller they are. Each frame the map
// image shows the part around the target and the marker image points the target's heading.
// Tracking never stops; the drawing is switched by enabling or disabling the canvas that holds
// the images.
#include <memory>

#include "engine/reflect/type_builder.h"

namespace sky {
class RawImage;
class Texture;
}  // namespace sky

namespace sky::platform {

class Minimap : public Component {
    SKY_COMPONENT(Minimap)
public:
    Ref<GameObject> target;
    Ref<RawImage> map_image;  // null: the first raw image of the drawing canvas
    Ref<RawImage> marker;     // null: the second raw image of the drawing canvas
    float view_size = 400;    // metres across the map image; 0: the whole area
    float height = 100;       // height above the target this object keeps
    // The area painted, world X and Z; an empty area means: around every static collider.
    Vec2 area_min{0, 0};
    Vec2 area_max{0, 0};
    int resolution = 512;     // texels along the longer side
    Color ground_color{0.42f, 0.50f, 0.36f, 1};
    Color low_color{0.55f, 0.55f, 0.58f, 1};
    Color high_color{0.93f, 0.92f, 0.88f, 1};
    Color water_color{0.20f, 0.42f, 0.70f, 1};
    Color tree_color{0.20f, 0.40f, 0.18f, 1};
    Color marker_color{1.0f, 0.80f, 0.10f, 1};

    void set_target(GameObject* object) { target.reset(object); }
    // Paints the map again (after the city changed).
    void repaint();

    // Whether the drawing canvas is on.
    bool drawing() const;
    const Texture* map_texture() const { return map_.get(); }
    Vec2 painted_min() const { return painted_min_; }
    Vec2 painted_max() const { return painted_max_; }
    // The map texel (x right, y down from the top) under a world point.
    Vec2 texel_of(const Vec3& world) const;

    void start() override;
    void late_update() override;
    static void declare(TypeBuilder<Minimap>& t);

private:
    void find_images();
    void update_marker(float heading);

    std::shared_ptr<Texture> map_;
    std::shared_ptr<Texture> arrow_;
    Vec2 painted_min_{0, 0};
    Vec2 painted_max_{0, 0};
    float arrow_heading_ = 1e9f;
    Color arrow_color_{0, 0, 0, 0};
    bool arrow_painted_ = false;
    bool painted_ = false;
};

}  // namespace sky::platform
