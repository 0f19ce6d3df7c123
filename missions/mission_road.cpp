/*
 * Takes the player from a briefing into a mission and back to free flight by showing and hiding
 * the hub's panels. A briefing puts its index in hub_.mission_no, which later steps read:
 * Go_btn_on stores it, GO_later counts tries by it and Restart_Mission returns to its marker.
 * Delayed steps are queued by name through hub_.invoke, so a renamed method needs its string
 * changed too. Paths that hide GamePlay also hide the minimap, and those that bring it back
 * restore both.
 */
#include "missions/mission_road.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/services/store.h"
#include "engine/ui/text.h"
#include "hub/children.h"
#include "hub/hud_format.h"
#include "hub/mission_table.h"
#include "hub/optional_components.h"
#include "hub/progress_rules.h"
#include "hub/showing.h"
#include "hub/start_markers.h"
#include "hub/stored_keys.h"
#include "missions/place_helicopter.h"
#include "missions/placement.h"
#include "platform/animated_text.h"

namespace sky::missions {
namespace {

using hub::set_showing;
using hub::showing;

// Children of the briefing, by index.
constexpr std::size_t go_button = 0, go_companion = 1, starting_indicator = 2;

}  // namespace

void MissionRoad::Mission_Assign_panel(int i) {
    // The panel opens without its buttons; they appear when the queued Go_btn_on runs, so Go
    // cannot be pressed before then.
    for (std::size_t c : {go_button, go_companion, starting_indicator}) hub::show_child(hub_.mission_Assign_panel, c, false);
    set_showing(hub_.mission_Assign_panel, true);
    Mission_description(i);
    hub_.mission_no = i;
    set_showing(hub_.GamePlay, false);
    calls_.show_minimap(false);
    if (mission_no_text) mission_no_text->set_text(std::to_string(i + 1));
    calls_.clear_hold_flags();
    hub_.invoke("Go_btn_on", 6);
}

// An index outside the texts is logged and leaves the previous text standing, but the number still
// changes. Indices count from 0 and the screen from 1: with 10 texts, i = 9 is the last valid one
// and shows as 10.
void MissionRoad::Mission_description(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= Mission_description_string.size()) {
        Log::error("canvas_handler: no briefing text for mission " + std::to_string(i) + " in Mission_description_string");
    } else if (auto* anim = Mission_des_text ? Mission_des_text->game_object().get_component<platform::AnimatedText>() : nullptr) {
        anim->set_text(Mission_description_string[static_cast<std::size_t>(i)]);
        anim->play();
    }
    if (mission_no_text) mission_no_text->set_text(std::to_string(i + 1));
}

void MissionRoad::Go_btn_on() {
    hub::show_child(hub_.mission_Assign_panel, go_button, true);
    hub::show_child(hub_.mission_Assign_panel, go_companion, true);
    hub::show_child(hub_.mission_Assign_panel, starting_indicator, false);
    // Stored when the button appears, not when it is pressed, so an Abort before that keeps the
    // earlier value.
    hub_.engine().store().set_int(hub::keys::LastMissionplayed, hub_.mission_no);
}

void MissionRoad::Go() {
    calls_.click();
    hub::show_child(hub_.mission_Assign_panel, go_button, false);
    hub::show_child(hub_.mission_Assign_panel, starting_indicator, true);
    hub_.invoke("GO_later", 1);
    // Stays hidden through the mission until Continue shows it again.
    set_showing(hub_.MissionsBtn, false);
}

void MissionRoad::GO_later() {
    calls_.show_start_markers(false);
    calls_.call("Mission_Environment_Active");
    set_showing(hub_.GamePlay, true);
    calls_.show_minimap(true);
    calls_.enable_controls();
    if (showing(hub_.mission_Assign_panel)) set_showing(hub_.mission_Assign_panel, false);
    hub::GameHub::mission_continue = true;
    calls_.allow_next_briefing();
    // The clock and the try count of the outcome screen.
    hub_.FailureReason.clear();
    // Taken here rather than in Go, so neither reading the briefing nor the delay after the press
    // counts towards the mission's time.
    hub_.mission_started_at = hub_.engine().time().time();
    // Tries count only in a row: flying mission 3 twice gives 2, then mission 5 starts at 1, and
    // going back to 3 starts at 1 again.
    if (hub_.tries_of_mission != hub_.mission_no) hub_.tries_of_mission = hub_.mission_no, hub_.mission_tries = 0;
    ++hub_.mission_tries;
}

void MissionRoad::Abort() {
    calls_.click();
    set_showing(hub_.mission_Assign_panel, false);
    set_showing(hub_.GamePlay, true);
    calls_.enable_controls();
    calls_.allow_next_briefing();
    calls_.show_minimap(true);
    // Left queued, the call would store the aborted mission as last played, and could show the
    // buttons of a briefing opened meanwhile before its own wait is over.
    hub_.cancel_invoke("Go_btn_on");
}

void MissionRoad::OpenMissionsPanel() {
    calls_.click();
    set_showing(hub_.GamePlay, false);
    set_showing(hub_.Missions_Panel, true);
    MarkMissionsList();
    calls_.show_minimap(false);
}

void MissionRoad::CloseMissionsPanel() {
    calls_.click();
    set_showing(hub_.GamePlay, true);
    set_showing(hub_.Missions_Panel, false);
    calls_.show_minimap(true);
}

void MissionRoad::GoToMission(int no) {
    calls_.click();
    set_showing(hub_.LoadingPanel, true);
    Vec3 marker{0, 0, 0};
    if (!hub::marker_position(hub_.M_Assign_obj, no, marker)) {
        Log::error("canvas_handler: no start marker " + std::to_string(no) + " in M_Assign_obj");
    } else if (hub_.Player) {
        // Only the placement changes; the body keeps its velocity, engine and controls.
        place_helicopter(*hub_.Player, marker + behind_marker);
        // Must follow the move, because the heading is worked out from the object's current
        // position. A marker at (100, 20, 300) puts the helicopter at (100, 20, 275), facing +Z.
        face_level(*hub_.Player, marker);
    }
    // Queued on every path, even when the marker or Player is missing, because the loading panel
    // is already up by then.
    hub_.invoke("DummyLoadingOff", 3);
}

void MissionRoad::Continue() {
    calls_.click();
    if (hub_.CurrentMission) hub_.engine().destroy(*hub_.CurrentMission);
    if (showing(hub_.M_failed_Panel)) set_showing(hub_.M_failed_Panel, false);
    else if (showing(hub_.M_complete_Panel)) set_showing(hub_.M_complete_Panel, false);
    set_showing(hub_.GamePlay, true);
    calls_.enable_controls();
    calls_.show_minimap(true);
    set_showing(hub_.MissionsBtn, true);
    hub::call_if_present(hub_.engine(), "XPR_Manager", "ResetMainBanners");
}

// Flies the mission that just ended again: as CONTINUE, then behind its start marker as the
// missions list puts it, so the outcome screen's two buttons do different things.
void MissionRoad::Restart_Mission() {
    // Copied first, so the return goes to the mission that ended whatever the calls made by
    // Continue do to the hub.
    const int again = hub_.mission_no;
    Continue();
    GoToMission(again);
}

void MissionRoad::MarkMissionsList() {
    if (!hub_.Missions_Panel) return;
    const Store& store = hub_.engine().store();
    for (int i = 0; i < hub::mission_count; ++i) {
        // Buttons are found by name, GoToMission0 upwards; one that is absent is skipped without
        // stopping the rest.
        GameObject* button = hub_.Missions_Panel->find_child("GoToMission" + std::to_string(i));
        if (!button) continue;
        const bool done = hub::mission_done(store, i);
        const int best = hub::best_time(store, i);
        if (GameObject* tick = button->find_child("Done")) tick->set_active(done);
        if (GameObject* label = button->find_child("Best")) {
            // A finished mission whose best time is 0 shows its tick but no time.
            label->set_active(done && best > 0);
            if (auto* t = label->get_component<Text>()) t->set_text("best " + hub::clock_text(best));
        }
    }
}

void MissionRoad::Mission_Assign_sound() { calls_.play_sound(Massign, 0.25f); }
void MissionRoad::Mission_complete_sound() { calls_.play_sound(Mcom, 0.25f); }
void MissionRoad::Mission_Failed_sound() { calls_.play_sound(Mfail, 0.25f); }
void MissionRoad::SmallHit_sound() { calls_.play_sound(SmallHit, 0.5f); }
void MissionRoad::HeliCrash_sound() { calls_.play_sound(HeliCrash, 0.5f); }
void MissionRoad::Beep_sound() { calls_.play_sound(Beep, 0.25f); }

}  // namespace sky::missions
