#pragma once
// The game controller as the helicopter and the mission objects see it: what they tell it (an
// outcome, a trigger met, a sound to play), what they read of it (the mission index, the hold
// buttons, the helicopter and its rope) and the command array it hands out every fixed step.
// canvas_handler is the one controller; the components below it reach it through `current`
// and never include it, so the arrows between the game's folders point one way. The hub also
// holds what several of the controller's roles share (see hub/role_calls.h).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "hub/pressed_key_code.h"

namespace sky {
class GameObject;
class Text;
}

namespace sky::hub {

class GameHub : public Component {
public:
    // The live controller; null when none exists.
    static GameHub* current;
    // A mission is running.
    static bool mission_continue;

    // The mission taken up last (index 0 to 14); it keeps its value after the mission ended.
    int mission_no = 0;
    // Fires still to be put out in a fire mission.
    int FireCounter = 0;
    // The player's helicopter, the rope copy under it, the crash prompt and the drop button.
    Ref<GameObject> Player, Rope, RespawnAfterCrash, DropBtn;
    // Why the mission about to fail failed, for its outcome screen ("Crashed"); the failure
    // shows it and clears it. Empty: a plain failure.
    std::string FailureReason;
    // The six on-screen hold buttons.
    bool speedUpkey = false, speedDownkey = false, LeftKey = false, RightKey = false, LeftTurnKey = false,
         RightTurnKey = false;
    // Raised once per fixed step with the commands of that step (possibly none).
    Event<PressedKeys> KeyPressed;

    // Shared by the controller's roles. Screens several roles show or hide.
    Ref<GameObject> MainMenuPanel, VehicleSelectionPanel, GamePlay, LoadingPanel, Missions_Panel, mission_Assign_panel,
        M_complete_Panel, M_failed_Panel, blackScreen;
    // HUD objects several roles switch or read: the missions button, the lights, the health bar,
    // the missile button, the minimap.
    Ref<GameObject> MissionsBtn, LightOn, HealthCounter, FireBtn, MiniMap;
    // The cash on the main menu and in the garage.
    Ref<Text> TotalCash, TotalCashIncarSelection;
    // The running mission's environment copy and its AI helicopter; the start markers.
    Ref<GameObject> CurrentMission, AIHeliCopter;
    std::vector<Ref<GameObject>> M_Assign_obj;
    // The garage page showing (an index into the garage's helicopters).
    int PlayerToSelect = 0;
    // The running mission's start time, and which try of that mission it is.
    double mission_started_at = 0;
    int mission_tries = 0, tries_of_mission = -1;

    // Mission flow.
    virtual void Mission_Assign_panel(int i) = 0;
    virtual void Mission_Completed_Fn() = 0;
    virtual void Mission_Failed_Fn() = 0;
    virtual void InMissionCheckPointCounter() = 0;
    virtual void HealthDamageProcess(float Damage) = 0;
    virtual void StartAIMoving() = 0;
    virtual void DroppedIntoWater() = 0;
    // A fire of a fire mission has just gone out at `where` (before the count drops).
    virtual void FirePutOut(const Vec3& where) { (void)where; }
    // Whether entering a start marker now takes its mission up.
    virtual bool start_marker_enterable() const = 0;
    // The minimap off, as under the crash prompt.
    virtual void HideMiniMap() = 0;
    // Sounds.
    virtual void Beep_sound() = 0;
    virtual void Mission_Assign_sound() = 0;
    virtual void Mission_complete_sound() = 0;
    virtual void Mission_Failed_sound() = 0;
    virtual void SmallHit_sound() = 0;
    virtual void HeliCrash_sound() = 0;
};

}  // namespace sky::hub
