/*
 * Ends a mission as won or lost and wears down the AI helicopter's health, which is stored only as
 * the fill of the HUD bar. Both endings go through the same gate: they do nothing unless
 * mission_continue is set, and they clear it, so the first outcome stands. A win also records time
 * and stars and pays the reward. Bringing the helicopter down schedules a win instead of declaring
 * it at once.
 */
#include "missions/mission_outcome.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/store.h"
#include "engine/ui/text.h"
#include "hub/children.h"
#include "hub/hud_format.h"
#include "hub/mission_table.h"
#include "hub/progress_rules.h"
#include "hub/showing.h"
#include "hub/stored_keys.h"
#include "platform/path_mover.h"

namespace sky::missions {
namespace {

using hub::set_showing;

// Child of the AI helicopter shown when it burns.
constexpr std::size_t ai_fire = 2;

}  // namespace

void MissionOutcome::Mission_Completed_Fn() {
    // Completion can arrive late, as from the delayed call in HealthDamageProcess. If the mission
    // has failed meanwhile, this return keeps it from being paid.
    if (!hub::GameHub::mission_continue) return;
    set_showing(hub_.M_complete_Panel, true);
    set_showing(hub_.GamePlay, false);
    note_outcome(true);
    calls_.call("DeActiveInMissionCounter");
    calls_.show_start_markers(true);
    hub::GameHub::mission_continue = false;
    calls_.clear_hold_flags();
    calls_.show_minimap(false);
    reset_equipment();

    Store& store = hub_.engine().store();
    const int mission_reward = hub::award_success(store, hub_.mission_no);
    if (cash_on_MC) cash_on_MC->set_text("You won " + std::to_string(mission_reward));
    // Read after the award has run on the same store, so the total includes what it changed there.
    if (hub_.TotalCash) hub_.TotalCash->set_text(std::to_string(hub::cash(store)) + " $");
    if (store.get_int(hub::keys::StopPopup, 0) == 0) calls_.call("Rate_us_popup");
}

void MissionOutcome::Mission_Failed_Fn() {
    if (!hub::GameHub::mission_continue) return;
    set_showing(hub_.M_failed_Panel, true);
    set_showing(hub_.GamePlay, false);
    note_outcome(false);
    calls_.show_start_markers(true);
    calls_.call("DeActiveInMissionCounter");
    hub::GameHub::mission_continue = false;
    calls_.clear_hold_flags();
    calls_.show_minimap(false);
    reset_equipment();
}

void MissionOutcome::reset_equipment() {
    const hub::MissionFacts& m = hub::mission_facts(hub_.mission_no);
    // At most one reset is called; health goes first if a mission asks for both.
    if (m.health_reset) calls_.call("ResetHealth");
    else if (m.water_reset) calls_.call("ResetWater");
}

void MissionOutcome::note_outcome(bool won) {
    if (!won) {
        if (FailReason) FailReason->set_text(hub_.FailureReason.empty() ? "Mission failed" : hub_.FailureReason);
        // Cleared once shown, so a later failure without a reason does not repeat this one.
        hub_.FailureReason.clear();
        return;
    }
    Engine& engine = hub_.engine();
    // Rounded to whole seconds and never below 1, so a win after 0.3 s counts as 1.
    const int seconds = std::max(1, static_cast<int>(std::lround(engine.time().time() - hub_.mission_started_at)));
    const int best = hub::note_win(engine.store(), hub_.mission_no, seconds);
    if (MissionTime)
        MissionTime->set_text("Time " + hub::clock_text(seconds) +
                              (best <= 0 || seconds < best ? "   New best!" : "   Best " + hub::clock_text(best)));
    // Three stars on the first try, two on the second, one after that.
    const int tries = std::max(1, hub_.mission_tries);
    // Tries 1, 2 and 3 give 3, 2 and 1 stars; a fifth try would give -1 and is raised to 1.
    const int stars = std::max(1, 4 - tries);
    if (MissionTries) MissionTries->set_text(tries == 1 ? "First try!" : "Won on try " + std::to_string(tries));
    for (int n = 0; n < 3; ++n) {
        for (const char* name : {"Star", "StarShadow"}) {
            GameObject* star = hub_.M_complete_Panel ? hub_.M_complete_Panel->find_child(name + std::to_string(n)) : nullptr;
            // Sets stars off as well as on, since the panel may still show those of an earlier
            // win.
            if (star) star->set_active(n < stars);
        }
    }
    hub_.tries_of_mission = -1;
}

void MissionOutcome::HealthDamageProcess(float Damage) {
    Image* bar = hub::image_of_child(hub_.HealthCounter, 1);
    if (!bar) {
        Log::error("canvas_handler: HealthCounter has no bar image on child 1");
        return;
    }
    const Ref<GameObject>& ai = hub_.AIHeliCopter;
    float h = bar->fill_amount();
    // Health is tested before the damage. From a full bar, hits of 0.25 leave 0.75, 0.5, 0.25 and
    // 0: the third starts the fire, and the fifth brings the helicopter down.
    if (h > 0.1f) {
        bar->set_fill_amount(h - Damage);
        GameObject* fire = hub::child_of(ai, ai_fire);
        if (bar->fill_amount() < 0.4f && fire && !fire->active_self()) calls_.call("StartAIFire");
        return;
    }
    // Brought down: it falls, stops flying its path and the mission succeeds shortly after.
    if (ai) {
        auto* body = ai->get_component<Rigidbody>();
        // A kinematic body ignores gravity, so this has to be switched off for the fall.
        if (body) body->set_is_kinematic(false);
        if (auto* mover = ai->get_component<platform::PathMover>()) mover->stop();
        // A negative fallen_drag means the body keeps the drag it has.
        if (const float drag = hub::mission_facts(hub_.mission_no).fallen_drag; drag >= 0 && body) body->set_drag(drag);
    }
    hub_.invoke("Mission_Completed_Fn", 2);
}

}  // namespace sky::missions
