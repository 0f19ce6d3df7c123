/*
 * Keeps this object above the target and shows the target's place on a map painted from the scene.
 * start finds the images and paints; late_update moves the object, then, while the canvas is on,
 * turns the target's position into a fraction of the painted area and slides either the map's
 * visible window or the marker. World +X runs right on the map and +Z runs up, so the vertical
 * fraction is measured down from painted_max_.y.
 */
#include "platform/minimap.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "platform/minimap_painter.h"

namespace sky::platform {

SKY_REGISTER_COMPONENT(Minimap)

void Minimap::declare(TypeBuilder<Minimap>& t) {
    SKY_FIELD(t, target);
    SKY_FIELD(t, map_image);
    SKY_FIELD(t, marker);
    SKY_FIELD(t, view_size);
    SKY_FIELD(t, height);
    SKY_FIELD(t, area_min);
    SKY_FIELD(t, area_max);
    SKY_FIELD(t, resolution);
    SKY_FIELD(t, ground_color);
    SKY_FIELD(t, low_color);
    SKY_FIELD(t, high_color);
    SKY_FIELD(t, water_color);
    SKY_FIELD(t, tree_color);
    SKY_FIELD(t, marker_color);
    SKY_METHOD(t, repaint);
}

namespace {

// Depth first, an object before its children: this order decides which image find_images takes as
// the map and which as the marker.
void collect_raw_images(const GameObject& o, std::vector<RawImage*>& out) {
    if (auto* r = o.get_component<RawImage>()) out.push_back(r);
    for (std::size_t i = 0; i < o.child_count(); ++i) collect_raw_images(*o.child(i), out);
}

}  // namespace

void Minimap::find_images() {
    if (map_image && marker) return;
    // The drawing canvas is the sibling after this object.
    GameObject* parent = game_object().parent();
    // The canvas is taken by position, as the parent's second child, so this object has to be the
    // first.
    if (!parent || parent->child_count() < 2) return;
    std::vector<RawImage*> images;
    collect_raw_images(*parent->child(1), images);
    if (!map_image && !images.empty()) map_image.reset(images[0]);
    if (!marker && images.size() > 1) marker.reset(images[1]);
}

bool Minimap::drawing() const {
    if (!map_image) return false;
    // The nearest canvas at or above the image decides; one further up is not asked.
    for (GameObject* o = &map_image->game_object(); o; o = o->parent())
        if (auto* c = o->get_component<Canvas>()) return c->enabled() && map_image->game_object().active_in_hierarchy();
    return false;
}

void Minimap::repaint() {
    std::vector<Footprint> prints = collect_footprints(engine());
    Vec2 lo = area_min, hi = area_max;
    // An area without extent on either axis counts as unset. The bounds then become the union of
    // all footprints, or 1000 by 1000 around the origin when there are none.
    if (hi.x <= lo.x || hi.y <= lo.y) {
        if (prints.empty()) {
            lo = Vec2(-500, -500);
            hi = Vec2(500, 500);
        } else {
            lo = prints.front().min;
            hi = prints.front().max;
            for (const auto& f : prints) {
                lo = glm::min(lo, f.min);
                hi = glm::max(hi, f.max);
            }
        }
    }
    // Positions are mapped with these and not with area_min and area_max, so changing the fields
    // moves nothing until the next repaint.
    painted_min_ = lo;
    painted_max_ = hi;
    map_ = paint_map(prints, lo, hi, resolution, {ground_color, low_color, high_color, water_color, tree_color});
    if (map_image) map_image->set_texture(map_);
    painted_ = true;
}

// With a painted area from -500 to 500 both ways and a 512 by 512 map, world x 0, z 250 gives
// texel (256, 128). A point outside the area gives a texel outside the map, as nothing is clamped.
Vec2 Minimap::texel_of(const Vec3& world) const {
    if (!map_) return {0, 0};
    Vec2 span = glm::max(painted_max_ - painted_min_, Vec2(1e-3f));
    return {(world.x - painted_min_.x) / span.x * map_->width(), (painted_max_.y - world.z) / span.y * map_->height()};
}

// The arrow is painted once, pointing up, and its quad is turned to the heading as it is drawn.
void Minimap::update_marker(float heading) {
    if (!marker) return;
    if (!arrow_) {
        arrow_ = Texture::blank(48, 48, {0, 0, 0, 0}, "minimap marker");
        arrow_->repeat = false;
        marker->set_texture(arrow_);
    }
    // Only a new colour paints the arrow again; a turn just sets turn_degrees.
    if (!arrow_painted_ || arrow_color_ != marker_color) {
        paint_arrow(*arrow_, 0, marker_color);
        arrow_color_ = marker_color;
        arrow_painted_ = true;
    }
    arrow_heading_ = heading;
    marker->turn_degrees = heading;
}

void Minimap::start() {
    find_images();
    repaint();
}

void Minimap::late_update() {
    if (!target) return;
    const Transform& t = target->transform();
    Vec3 p = t.position();
    // Done before the drawing test, so the object follows its target even while the map is hidden.
    transform().set_position(p + Vec3(0, height, 0));
    find_images();
    if (!drawing()) return;
    if (!painted_) repaint();
    Vec2 span = glm::max(painted_max_ - painted_min_, Vec2(1e-3f));
    Vec2 uv((p.x - painted_min_.x) / span.x, (painted_max_.y - p.z) / span.y);
    if (view_size > 0) {
        // Each axis is divided by its own span, so the window covers view_size metres both ways on
        // an oblong map too. With view_size 400, a span of 1000 and uv (0.5, 0.25), the rect
        // starts at (0.3, 0.05) and is 0.4 wide and high.
        Vec2 size(view_size / span.x, view_size / span.y);
        map_image->uv_rect = Vec4(uv.x - size.x * 0.5f, uv.y - size.y * 0.5f, size.x, size.y);
    } else {
        // The whole map shows; the marker moves over it instead.
        map_image->uv_rect = Vec4(0, 0, 1, 1);
        auto* area = map_image->game_object().get_component<RectTransform>();
        auto* spot = marker ? marker->game_object().get_component<RectTransform>() : nullptr;
        if (area && spot) {
            Vec2 size = area->rect().size();
            // An offset from the image's centre, with y turned to run up: uv (0.5, 0.25) on a 200
            // by 200 image gives (0, 50).
            spot->anchored_position = Vec2((uv.x - 0.5f) * size.x, (0.5f - uv.y) * size.y);
        }
    }
    Vec3 f = t.forward();
    float heading = 0;
    // Heading 0 is +Z and 90 is +X. arrow_heading_ starts at 1e9, meaning no heading yet, so a
    // target that first looks straight down gets 0.
    if (f.x != 0 || f.z != 0) heading = glm::degrees(std::atan2(f.x, f.z));
    else if (arrow_heading_ < 1e8f) heading = arrow_heading_;  // straight down: keep the last heading
    update_marker(heading);
}

}  // namespace sky::platform
