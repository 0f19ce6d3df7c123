/*
 * Builds a small canvas tree on the first show, then reuses it by swapping the text and switching
 * the root on or off. The countdown runs on unscaled time, and tick hides the note when a timed
 * message runs out.
 */
#include "app/screen_note.h"

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sky::app {

void ScreenNote::build() {
    GameObject& root = engine_.create_object(name_);
    root.set_keep_across_loads(true);
    root.add_component<Canvas>().sort_order = 1000;
    GameObject& plate = engine_.create_object("Plate", &root);
    auto& rt = plate.add_component<RectTransform>();
    // Anchor and pivot both sit at the parent's top centre, so the negative offsets push the plate
    // down from the top edge: 24 units for Top, 112 otherwise.
    rt.anchor_min = rt.anchor_max = Vec2(0.5f, 1.0f);
    rt.pivot = Vec2(0.5f, 1.0f);
    const bool top = edge_ == Edge::Top;
    // Under the top row: below the altitude card, the counter and the round buttons, between the
    // minimap and the panels on the left.
    rt.anchored_position = Vec2(0, top ? -24.0f : -112.0f);
    rt.size_delta = top ? Vec2(1100, 40) : Vec2(500, 60);
    auto& back = plate.add_component<Image>();
    back.color = Color{0.06f, 0.09f, 0.13f, 0.85f};
    back.raycast_target = false;
    GameObject& label = engine_.create_object("Text", &plate);
    auto& lrt = label.add_component<RectTransform>();
    lrt.anchor_min = Vec2(0, 0);
    // Anchors at opposite corners with a zero size delta stretch the label over the whole plate.
    lrt.anchor_max = Vec2(1, 1);
    lrt.size_delta = Vec2(0, 0);
    auto& text = label.add_component<Text>();
    text.font_size = top ? 20 : 17;
    text.alignment = TextAlignment::MiddleCenter;
    text.raycast_target = false;
    root_.reset(&root);
}

void ScreenNote::show(const std::string& message, float seconds) {
    if (!root_) build();
    if (auto* t = root_->find_child("Plate/Text")->get_component<Text>()) t->set_text(message);
    root_->set_active(true);
    // Zero seconds leaves timed_ false, so tick returns early; a later call replaces both text and
    // countdown.
    timed_ = seconds > 0;
    left_ = seconds;
}

void ScreenNote::hide() {
    if (root_) root_->set_active(false);
    timed_ = false;
}

bool ScreenNote::showing() const { return root_ && root_->active_self(); }

void ScreenNote::tick() {
    if (!timed_ || !showing()) return;
    left_ -= engine_.time().unscaled_delta_time();
    if (left_ <= 0) hide();
}

}  // namespace sky::app
