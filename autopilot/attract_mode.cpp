#include "autopilot/attract_mode.h"

#include "engine/engine.h"
#include "engine/services/store.h"

namespace sky::autopilot {
namespace {
constexpr int mission_count = 15;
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
    pilot_->step();
}

void AttractMode::end() {
    pilot_->let_go();
    pilot_.reset();
    engine_.replace_store(std::move(players_store_));
    idle_ = 0;
    if (restore_menu_) restore_menu_();
}

}  // namespace sky::autopilot
