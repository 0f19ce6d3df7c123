// The road of a mission on canvas_handler: the briefing, Go or Abort, the start with the
// environment and HUD of the mission's kind, the objective counter and distance check, the
// outcome with its reward, and the AI helicopter's health.
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/canvas_handler.h"
#include "game/stored_keys.h"
#include "helicopter/helicopter_controller.h"
#include "hub/mission_table.h"
#include "missions/ai_start_area.h"
#include "platform/animated_text.h"
#include "platform/path_mover.h"

namespace sky::game {
namespace {

// Children of the briefing, by index.
constexpr std::size_t go_button = 0, go_companion = 1, starting_indicator = 2;
// Child of the AI helicopter shown when it burns.
constexpr std::size_t ai_fire = 2;
// In dollars, used for both the payment and the text on the win screen, so the two cannot drift
// apart.
constexpr int mission_reward = 600;

// Gives null for an empty parent or too few children, so the helpers below treat a missing piece
// of the scene as nothing to do.
GameObject* child_of(const Ref<GameObject>& parent, std::size_t index) {
    return parent && parent->child_count() > index ? parent->child(index) : nullptr;
}
void show_child(const Ref<GameObject>& parent, std::size_t index, bool on) {
    if (GameObject* c = child_of(parent, index)) c->set_active(on);
}
Text* text_of_child(const Ref<GameObject>& parent, std::size_t index) {
    GameObject* c = child_of(parent, index);
    return c ? c->get_component<Text>() : nullptr;
}
Image* health_bar(const Ref<GameObject>& counter) {
    GameObject* c = child_of(counter, 1);
    return c ? c->get_component<Image>() : nullptr;
}

}  // namespace

// Opens the briefing of mission i, counted from 0 and shown to the player from 1. The buttons are
// hidden before the panel appears, and Go_btn_on brings them in six seconds later.
void canvas_handler::Mission_Assign_panel(int i) {
    for (std::size_t c : {go_button, go_companion, starting_indicator}) show_child(mission_Assign_panel, c, false);
    set_showing(mission_Assign_panel, true);
    Mission_description(i);
    mission_no = i;
    set_showing(GamePlay, false);
    HideMiniMap();
    if (mission_no_text) mission_no_text->set_text(std::to_string(i + 1));
    // The hold buttons disappear with GamePlay, so a press still held could otherwise carry on as
    // input behind the briefing.
    clear_hold_flags();
    invoke("Go_btn_on", 6);
}

// An index without a text is logged and leaves the previous briefing in place, but the mission
// number is still updated.
void canvas_handler::Mission_description(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= Mission_description_string.size()) {
        Log::error("canvas_handler: no briefing text for mission " + std::to_string(i) + " in Mission_description_string");
    } else if (auto* anim = Mission_des_text ? Mission_des_text->game_object().get_component<platform::AnimatedText>() : nullptr) {
        anim->set_text(Mission_description_string[static_cast<std::size_t>(i)]);
        anim->play();
    }
    if (mission_no_text) mission_no_text->set_text(std::to_string(i + 1));
}

void canvas_handler::Go_btn_on() {
    show_child(mission_Assign_panel, go_button, true);
    show_child(mission_Assign_panel, go_companion, true);
    show_child(mission_Assign_panel, starting_indicator, false);
    // Saved once the Go button appears, not when it is pressed. Mission_Completed_Fn reads it back
    // to tell whether the last mission was just won.
    engine().store().set_int(keys::LastMissionplayed, mission_no);
}

// Swaps the button for the starting indicator and leaves the real start to GO_later, one second
// on. The missions button stays hidden until Continue shows it again.
void canvas_handler::Go() {
    click();
    show_child(mission_Assign_panel, go_button, false);
    show_child(mission_Assign_panel, starting_indicator, true);
    invoke("GO_later", 1);
    set_showing(MissionsBtn, false);
}

// The actual start: the environment and its HUD are set up before GamePlay is shown. Setting
// mission_continue is what lets the mission end, since both outcome methods return at once without
// it.
void canvas_handler::GO_later() {
    show_start_markers(false);
    Mission_Environment_Active();
    set_showing(GamePlay, true);
    ShowMiniMap();
    if (helicopterController) helicopterController->EnableControls = true;
    if (showing(mission_Assign_panel)) set_showing(mission_Assign_panel, false);
    mission_continue = true;
    if (helicopterController) helicopterController->onceForMassign = false;
    // The clock and the try count of the outcome screen.
    FailureReason.clear();
    // note_outcome subtracts this from the time of the win to get the mission's duration.
    mission_started_at_ = engine().time().time();
    // Counts starts of the same mission in a row; starting another one begins again at 1. Two
    // failures and a win make 3 tries, which note_outcome turns into one star. A win sets
    // tries_of_mission_ to -1, so a replay starts afresh.
    if (tries_of_mission_ != mission_no) tries_of_mission_ = mission_no, mission_tries_ = 0;
    ++mission_tries_;
}

void canvas_handler::Abort() {
    click();
    set_showing(mission_Assign_panel, false);
    set_showing(GamePlay, true);
    if (helicopterController) {
        helicopterController->EnableControls = true;
        helicopterController->onceForMassign = false;
    }
    ShowMiniMap();
    // Without this the pending call would still come after the briefing closed and save the
    // abandoned mission as the last one played.
    cancel_invoke("Go_btn_on");
}

// Places a copy of the mission's template in the world, then switches on the HUD and equipment
// that its row of mission facts asks for. DeActiveInMissionCounter and reset_equipment undo this
// when the mission ends.
void canvas_handler::Mission_Environment_Active() {
    const GameObject* source = mission_no >= 0 && static_cast<std::size_t>(mission_no) < mission_environment.size()
                                   ? mission_environment[static_cast<std::size_t>(mission_no)].get()
                                   : nullptr;
    if (source) {
        // Authored in world coordinates: the copy stands where the template stands.
        CurrentMission = &engine().instantiate(*source, source->transform().position(), source->transform().rotation());
    } else {
        Log::error("canvas_handler: no environment for mission " + std::to_string(mission_no) + " in mission_environment");
        // Cleared so that the steps below, which look inside CurrentMission, find nothing instead
        // of an earlier mission's objects.
        CurrentMission.reset();
    }
    const hub::MissionFacts& m = hub::mission_facts(mission_no);
    if (m.counter_title) ActiveInMissionCounter(m.counter_title);
    if (m.health_bar) {
        set_showing(FireBtn, true);
        if (Image* bar = health_bar(HealthCounter)) bar->set_fill_amount(1);
        set_showing(HealthCounter, true);
    }
    // The AI helicopter has to be the first child of the environment; damage, fire, path and
    // distance all work through this reference.
    if (m.ai_helicopter) AIHeliCopter = child_of(CurrentMission, 0);
    // Dropped first so a mission without a start area does not go on watching the previous one.
    // The first child tagged AiStart is taken.
    ai_start_area_.reset();
    if (m.ai_helicopter && CurrentMission)
        for (std::size_t i = 0; i < CurrentMission->child_count() && !ai_start_area_; ++i)
            if (CurrentMission->child(i)->compare_tag("AiStart")) ai_start_area_ = CurrentMission->child(i);
    if (m.distance_check) StartCalculateDistance = true;
    if (m.rope) SetUpRope();
    if (m.water) {
        if (helicopterController) set_showing(helicopterController->Water, true);
        // Matches the fires_at_start that the counter text divides by, so a fire mission opens at
        // "10/10".
        FireCounter = 10;
        set_showing(WaterBtn, true);
    }
    // Comes last because it reads CurrentMission and FireCounter, both set above. It replaces the
    // plain "0" of ActiveInMissionCounter, for example with "0/8" on a route of 8 rings.
    refresh_counter();
}

void canvas_handler::ActiveInMissionCounter(std::string title) {
    set_showing(Counter, true);
    if (Text* t = text_of_child(Counter, 0)) t->set_text(std::move(title));
    CheckPointCounter = 0;
    if (Text* v = text_of_child(Counter, 1)) v->set_text("0");
}

void canvas_handler::InMissionCheckPointCounter() {
    // The count goes up before the redraw, so the third of 8 rings shows "3/8". Reaching the total
    // ends nothing here.
    CheckPointCounter += 1;
    refresh_counter();
    Beep_sound();
}

void canvas_handler::Mission_Completed_Fn() {
    // HealthDamageProcess may queue this several times; the first call clears mission_continue, so
    // the reward is paid once per start.
    if (!mission_continue) return;
    set_showing(M_complete_Panel, true);
    set_showing(GamePlay, false);
    note_outcome(true);
    DeActiveInMissionCounter();
    show_start_markers(true);
    mission_continue = false;
    clear_hold_flags();
    HideMiniMap();
    reset_equipment();

    Store& store = engine().store();
    // Read before the next line overwrites it. In a table of 5 missions, winning index 4 wraps the
    // stored value to 0, while winning index 2 stores 3.
    const bool last_mission = store.get_int(keys::LastMissionplayed, 0) >= hub::mission_count - 1;
    store.set_int(keys::LastMissionplayed, last_mission ? 0 : mission_no + 1);
    // An unset balance counts as 100, so the first win makes 700. The garage unlocks by this same
    // total.
    store.set_int(keys::Cash, keys::progress_plus(store.get_int(keys::Cash, 100), mission_reward));
    if (cash_on_MC) cash_on_MC->set_text("You won " + std::to_string(mission_reward));
    if (TotalCash) TotalCash->set_text(std::to_string(keys::progress_value(store.get_int(keys::Cash, 100))) + " $");
    if (store.get_int(keys::StopPopup, 0) == 0) Rate_us_popup();
}

// The failed end of a mission: no cash is paid and LastMissionplayed stays as it was. A caller
// with a reason must set FailureReason before the call, because note_outcome shows it and then
// clears it.
void canvas_handler::Mission_Failed_Fn() {
    if (!mission_continue) return;
    set_showing(M_failed_Panel, true);
    set_showing(GamePlay, false);
    note_outcome(false);
    show_start_markers(true);
    DeActiveInMissionCounter();
    mission_continue = false;
    clear_hold_flags();
    HideMiniMap();
    reset_equipment();
}

void canvas_handler::reset_equipment() {
    const hub::MissionFacts& m = hub::mission_facts(mission_no);
    // Health comes first, so a mission whose facts set both flags gets ResetHealth alone. That
    // call also removes the rope.
    if (m.health_reset) ResetHealth();
    else if (m.water_reset) ResetWater();
}

// Damage is a share of the full bar, and the bar's fill is the only record of health. The hit that
// takes the fill to 0.1 or less does not bring the helicopter down; the next one does. From 0.2, a
// hit of 0.15 leaves 0.05, and the following hit downs it.
void canvas_handler::HealthDamageProcess(float Damage) {
    Image* bar = health_bar(HealthCounter);
    if (!bar) {
        Log::error("canvas_handler: HealthCounter has no bar image on child 1");
        return;
    }
    float h = bar->fill_amount();
    if (h > 0.1f) {
        bar->set_fill_amount(h - Damage);
        GameObject* fire = child_of(AIHeliCopter, ai_fire);
        // Checked on the fill after the hit: 0.5 less 0.15 is 0.35, which lights the fire. Later
        // hits find it already active and leave it alone.
        if (bar->fill_amount() < 0.4f && fire && !fire->active_self()) StartAIFire();
        return;
    }
    // Brought down: it falls, stops flying its path and the mission succeeds shortly after.
    if (AIHeliCopter) {
        auto* body = AIHeliCopter->get_component<Rigidbody>();
        if (body) body->set_is_kinematic(false);
        if (auto* mover = AIHeliCopter->get_component<platform::PathMover>()) mover->stop();
        // A negative fallen_drag means the body keeps the drag it has.
        if (const float drag = hub::mission_facts(mission_no).fallen_drag; drag >= 0 && body) body->set_drag(drag);
    }
    // The two seconds leave the fall visible before the win screen covers it. Further hits in that
    // time queue the call again, which the guard in Mission_Completed_Fn absorbs.
    invoke("Mission_Completed_Fn", 2);
}

void canvas_handler::StartAIMoving() {
    auto* mover = AIHeliCopter ? AIHeliCopter->get_component<platform::PathMover>() : nullptr;
    if (!mover) {
        Log::error("canvas_handler: the AI helicopter has no path mover to start");
        return;
    }
    mover->start_moving();
}

// The trigger sends the AI helicopter off when flown into; this catches every other way out of
// the start area, and hides the trigger as the trigger does, so the start comes once.
void canvas_handler::watch_ai_start() {
    // Missions without an AI helicopter leave ai_start_area_ empty, so for them this returns at
    // once.
    if (!ai_start_area_ || !ai_start_area_->active_self() || !Player || !AIHeliCopter) return;
    if (!missions::ai_start_due(*ai_start_area_, Player->transform().position(), AIHeliCopter->transform().position()))
        return;
    StartAIMoving();
    ai_start_area_->set_active(false);
}

// Nothing here puts the fire out again; the next start works on a new copy of the environment.
void canvas_handler::StartAIFire() { show_child(AIHeliCopter, ai_fire, true); }

}  // namespace sky::game
