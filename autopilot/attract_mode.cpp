#include "autopilot/attract_mode.h"

#include "ads/xpr_manager.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/services/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sky::autopilot {
namespace {
constexpr int mission_count = 15;
// The rebuilt menu's own start-up writes (the banner rotation) go to the throwaway store for at
// most this long; a slow catalogue server past it is the only way one reaches the player's.
constexpr double settle_seconds = 5;
constexpr const char* card_text = "DEMO — press any key";
}

AttractMode::AttractMode(Engine& engine, std::function<void()> restore_menu, double idle_seconds)
    : engine_(engine), eyes_(engine), restore_menu_(std::move(restore_menu)), idle_seconds_(idle_seconds) {}

AttractMode::~AttractMode() {
    // The player's store goes back before the engine closes it.
    if (players_store_) engine_.replace_store(std::move(players_store_));
}

bool AttractMode::menu_idle() {
    return eyes_.showing("MainMenuPanel") && !eyes_.showing("AdsPersonlize") && !eyes_.showing("Quit_Panel") &&
           !eyes_.showing("Rate_us_popup_panel") && !eyes_.showing("VehicleSelectionPanel") &&
           !eyes_.showing("LoadingPanel");
}

void AttractMode::step(bool touched) {
    if (!pilot_ && players_store_) {
        ++settle_frames_;
        settle_left_ -= engine_.time().unscaled_delta_time();
        // The key that ended the show is still being let go in the first frames after it.
        const bool new_touch = touched && settle_frames_ > 3;
        if (new_touch || settle_left_ <= 0 || menu_settled()) give_back_store();
        return;
    }
    if (pilot_) {
        if (touched || !pilot_->step()) end();
        return;
    }
    if (touched || !menu_idle()) {
        idle_ = 0;
        return;
    }
    idle_ += engine_.time().unscaled_delta_time();
    if (idle_ >= idle_seconds_) begin();
}

void AttractMode::begin() {
    idle_ = 0;
    players_store_ = engine_.replace_store(Store::in_memory(engine_.store().all()));
    pilot_ = std::make_unique<Autopilot>(engine_, std::vector<int>{next_mission_});
    next_mission_ = next_mission_ % mission_count + 1;
    show_card();
    pilot_->step();
}

// At the foot, between the stick and the hold buttons, over everything; it takes no pointer.
void AttractMode::show_card() {
    GameObject& root = engine_.create_object("DemoCard");
    root.add_component<Canvas>().sort_order = 900;
    GameObject& plate = engine_.create_object("Plate", &root);
    auto& rt = plate.add_component<RectTransform>();
    rt.anchor_min = rt.anchor_max = rt.pivot = Vec2(0.5f, 0.0f);
    rt.anchored_position = Vec2(0, 36);
    rt.size_delta = Vec2(480, 58);
    auto& back = plate.add_component<Image>();
    back.color = Color{0.06f, 0.09f, 0.13f, 0.82f};
    back.raycast_target = false;
    GameObject& label = engine_.create_object("Text", &plate);
    auto& lrt = label.add_component<RectTransform>();
    lrt.anchor_min = Vec2(0, 0);
    lrt.anchor_max = Vec2(1, 1);
    lrt.size_delta = Vec2(-24, 0);
    auto& text = label.add_component<Text>();
    text.font_size = 26;
    text.color = Color{1.0f, 0.8f, 0.25f, 1.0f};
    text.alignment = TextAlignment::MiddleCenter;
    text.raycast_target = false;
    text.set_text(card_text);
    card_.reset(&root);
}

void AttractMode::end() {
    pilot_->let_go();
    pilot_.reset();
    if (card_) engine_.destroy(card_.get());
    card_.reset();
    idle_ = 0;
    // The menu is rebuilt on the throwaway store, so that its start (the banner rotation moving
    // on) counts as part of the show; the player's store returns once it has settled.
    settle_frames_ = 0;
    settle_left_ = settle_seconds;
    if (restore_menu_) restore_menu_();
    else give_back_store();
}

bool AttractMode::menu_settled() const {
    // The scene is replaced at the end of the frame that asked for it; from the second frame on
    // the manager seen is the rebuilt menu's.
    return settle_frames_ >= 2 && (!ads::XPR_Manager::Instance || ads::XPR_Manager::Instance->Main_XPRReady());
}

void AttractMode::give_back_store() {
    engine_.replace_store(std::move(players_store_));
    idle_ = 0;
}

}  // namespace sky::autopilot
