// The mission side of canvas_handler that the screens already reach: the missions list, leaving
// an outcome screen, the mission sounds and the resets of a mission's HUD and equipment.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/canvas_handler.h"
#include "game/optional_components.h"
#include "missions/place_helicopter.h"
#include "missions/placement.h"
#include "helicopter/helicopter_controller.h"

namespace sky::game {
namespace {

// Null for an unset parent, a missing child or a child without a Text, so callers can skip HUD
// parts the scene lacks.
Text* text_of_child(const Ref<GameObject>& parent, std::size_t index) {
    if (!parent || parent->child_count() <= index) return nullptr;
    return parent->child(index)->get_component<Text>();
}

}  // namespace

void canvas_handler::OpenMissionsPanel() {
    click();
    set_showing(GamePlay, false);
    set_showing(Missions_Panel, true);
    MarkMissionsList();
    HideMiniMap();
}

// DummyLoadingOff also ends through here, so a trip to a marker closes the list and brings back
// the HUD and minimap.
void canvas_handler::CloseMissionsPanel() {
    click();
    set_showing(GamePlay, true);
    set_showing(Missions_Panel, false);
    ShowMiniMap();
}

void canvas_handler::GoToMission(int no) {
    click();
    set_showing(LoadingPanel, true);
    Vec3 marker{0, 0, 0};
    if (!marker_position(no, marker)) {
        Log::error("canvas_handler: no start marker " + std::to_string(no) + " in M_Assign_obj");
    } else if (Player) {
        // Only the placement changes; the body keeps its velocity, engine and controls.
        missions::place_helicopter(*Player, marker + missions::behind_marker);
        missions::face_level(*Player, marker);
    }
    invoke("DummyLoadingOff", 3);
}

// Leaves either outcome screen for free flight. The environment is destroyed here and not when the
// outcome is decided, so it stands until the player moves on.
void canvas_handler::Continue() {
    click();
    if (CurrentMission) engine().destroy(*CurrentMission);
    if (showing(M_failed_Panel)) set_showing(M_failed_Panel, false);
    else if (showing(M_complete_Panel)) set_showing(M_complete_Panel, false);
    set_showing(GamePlay, true);
    if (helicopterController) helicopterController->EnableControls = true;
    ShowMiniMap();
    // Go hid this button when the mission was started.
    set_showing(MissionsBtn, true);
    call_if_present(engine(), "XPR_Manager", "ResetMainBanners");
}

// Flies the mission that just ended again: as CONTINUE, then behind its start marker as the
// missions list puts it, so the outcome screen's two buttons do different things.
void canvas_handler::Restart_Mission() {
    const int again = mission_no;
    Continue();
    GoToMission(again);
}

void canvas_handler::Mission_Assign_sound() { play_sound(Massign, 0.25f); }
void canvas_handler::Mission_complete_sound() { play_sound(Mcom, 0.25f); }
void canvas_handler::Mission_Failed_sound() { play_sound(Mfail, 0.25f); }
void canvas_handler::SmallHit_sound() { play_sound(SmallHit, 0.5f); }
void canvas_handler::HeliCrash_sound() { play_sound(HeliCrash, 0.5f); }

// Also stops the distance check, which writes to the same value text. Both outcomes and the main
// menu come through here.
void canvas_handler::DeActiveInMissionCounter() {
    if (Text* title = text_of_child(Counter, 0)) title->set_text("");
    CheckPointCounter = 0;
    if (Text* value = text_of_child(Counter, 1)) value->set_text("0");
    set_showing(Counter, false);
    StartCalculateDistance = false;
}

void canvas_handler::ResetHealth() {
    // Refilled before hiding, because the fill doubles as the health value that
    // HealthDamageProcess reads.
    if (HealthCounter && HealthCounter->child_count() > 1)
        if (auto* bar = HealthCounter->child(1)->get_component<Image>()) bar->set_fill_amount(1);
    set_showing(HealthCounter, false);
    set_showing(FireBtn, false);
    resetRope();
}

// The water object belongs to the helicopter, so it is skipped when there is none; the counter and
// button are reset regardless. Ten is also the count a water mission starts with.
void canvas_handler::ResetWater() {
    if (helicopterController) set_showing(helicopterController->Water, false);
    FireCounter = 10;
    set_showing(WaterBtn, false);
}

// Clearing the reference after the destroy makes later calls, including a pending
// ResetRopeRotation, find no rope. remove_helicopter uses this too.
void canvas_handler::resetRope() {
    if (Rope) engine().destroy(*Rope);
    Rope.reset();
    set_showing(DropBtn, false);
}

}  // namespace sky::game
