/*
 * Sets up the running mission's environment copy and keeps its HUD counter, follow distance and AI
 * helicopter going. Mission_Environment_Active comes first: it fills the hub's CurrentMission and
 * AIHeliCopter, which the later calls read, and finds the start area that watch_ai_start checks.
 * Passed checkpoints, fires and distance all write to the same value text. Losing the AI
 * helicopter ends the mission through the hub.
 */
#include "missions/mission_environment.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/ui/text.h"
#include "hub/children.h"
#include "hub/hud_format.h"
#include "hub/mission_table.h"
#include "hub/showing.h"
#include "missions/ai_start_area.h"
#include "missions/checkpoint_controller.h"
#include "platform/path_mover.h"

namespace sky::missions {
namespace {

// Children of the counter, by index: the title, the value, the follow mission's warning.
constexpr std::size_t counter_title = 0, counter_value = 1, counter_warning = 2;
// Child of the AI helicopter shown when it burns.
constexpr std::size_t ai_fire = 2;
constexpr int fires_at_start = 10;
constexpr Color white{1, 1, 1, 1}, gold{1.0f, 0.79f, 0.29f, 1}, red{1.0f, 0.33f, 0.27f, 1};

// Touches the warning only when its state changes, since the distance check may ask for the same
// state repeatedly.
void show_warning(const Ref<GameObject>& counter, bool on) {
    if (GameObject* w = hub::child_of(counter, counter_warning); w && w->active_self() != on) w->set_active(on);
}

}  // namespace

void MissionEnvironment::Mission_Environment_Active() {
    const int mission_no = hub_.mission_no;
    // The sign is tested before the cast, because a negative number would turn into a huge index.
    // A missing template ends in the error branch below.
    const GameObject* source = mission_no >= 0 && static_cast<std::size_t>(mission_no) < mission_environment.size()
                                   ? mission_environment[static_cast<std::size_t>(mission_no)].get()
                                   : nullptr;
    Engine& engine = hub_.engine();
    if (source) {
        // Authored in world coordinates: the copy stands where the template stands.
        hub_.CurrentMission = &engine.instantiate(*source, source->transform().position(), source->transform().rotation());
    } else {
        Log::error("canvas_handler: no environment for mission " + std::to_string(mission_no) + " in mission_environment");
        // Drops the previous mission's environment, so the steps below cannot take their children
        // from it.
        hub_.CurrentMission.reset();
    }
    const hub::MissionFacts& m = hub::mission_facts(mission_no);
    if (m.counter_title) ActiveInMissionCounter(m.counter_title);
    calls_.equip_for_mission(mission_no);
    // The AI helicopter has to be the first child of the environment. A mission without one leaves
    // the hub's reference as it was.
    if (m.ai_helicopter) hub_.AIHeliCopter = hub::child_of(hub_.CurrentMission, 0);
    // Cleared first, so a start area from an earlier mission is not watched. The first direct
    // child with the tag is taken.
    ai_start_area_.reset();
    if (m.ai_helicopter && hub_.CurrentMission)
        for (std::size_t i = 0; i < hub_.CurrentMission->child_count() && !ai_start_area_; ++i)
            if (hub_.CurrentMission->child(i)->compare_tag("AiStart")) ai_start_area_ = hub_.CurrentMission->child(i);
    if (m.distance_check) StartCalculateDistance = true;
    // Comes last because the route total is read from the new environment: the plain "0" set with
    // the title becomes "0/4" on a route of four.
    refresh_counter();
}

void MissionEnvironment::ActiveInMissionCounter(std::string title) {
    hub::set_showing(Counter, true);
    if (Text* t = hub::text_of_child(Counter, counter_title)) t->set_text(std::move(title));
    CheckPointCounter = 0;
    if (Text* v = hub::text_of_child(Counter, counter_value)) v->set_text("0");
}

void MissionEnvironment::DeActiveInMissionCounter() {
    if (Text* title = hub::text_of_child(Counter, counter_title)) title->set_text("");
    CheckPointCounter = 0;
    if (Text* value = hub::text_of_child(Counter, counter_value)) value->set_text("0");
    hub::set_showing(Counter, false);
    // Clears the flag that a follow mission's setup raised.
    StartCalculateDistance = false;
}

void MissionEnvironment::InMissionCheckPointCounter() {
    // Counted before the redraw, so passing the second of four rings shows "2/4".
    CheckPointCounter += 1;
    refresh_counter();
    hub_.Beep_sound();
}

void MissionEnvironment::refresh_counter() {
    Text* value = hub::text_of_child(Counter, counter_value);
    if (!value) return;
    value->color = white;
    // Colour and warning are put back first, since a follow mission may have left the text red and
    // the warning showing. Kinds without a case below keep their text.
    show_warning(Counter, false);
    switch (hub::mission_facts(hub_.mission_no).kind) {
    case hub::MissionKind::Checkpoint: {
        const Ref<GameObject>& mission = hub_.CurrentMission;
        auto* route = mission ? mission->get_component_in_children<CheckpointController>(true) : nullptr;
        const std::size_t total = route ? route->CheckpointsList.size() : 0;
        std::string passed = std::to_string(CheckPointCounter);
        // Without a route, or with an empty one, the bare count is shown instead of a total of
        // zero.
        value->set_text(total > 0 ? passed + "/" + std::to_string(total) : passed);
        break;
    }
    case hub::MissionKind::Fire:
        value->set_text(std::to_string(std::max(0, hub_.FireCounter)) + "/" + std::to_string(fires_at_start));
        break;
    default:
        break;
    }
}

void MissionEnvironment::FirePutOut(const Vec3& where) {
    if (FireOutBurst) hub_.engine().instantiate(*FireOutBurst, where, quat_identity());
    // The count itself must not be lowered here, or this fire would be taken off twice. The text
    // runs one ahead instead: with FireCounter at 7 it shows "6/10".
    calls_.play_sound(FireOut, 0.6f);
    // The spray takes this one off the count right after.
    if (Text* value = hub::text_of_child(Counter, counter_value))
        value->set_text(std::to_string(std::max(0, hub_.FireCounter - 1)) + "/" + std::to_string(fires_at_start));
}

void MissionEnvironment::InMissionDistanceCounter() {
    const Ref<GameObject>& ai = hub_.AIHeliCopter;
    if (!hub_.Player || !ai) return;  // nothing to measure against
    DistanceCounter = glm::length(hub_.Player->transform().position() - ai->transform().position());
    if (Text* v = hub::text_of_child(Counter, counter_value)) {
        v->set_text(hub::format_distance(DistanceCounter) + "/" + hub::format_distance(MaxDistance));
        // A MaxDistance of zero would otherwise be a divisor. With the defaults, the text turns
        // gold from 120 m and red, with the warning, from 160 m.
        const float share = MaxDistance > 0 ? DistanceCounter / MaxDistance : 0;
        v->color = share >= DistanceAlarmAt ? red : share >= DistanceWarnAt ? gold : white;
        show_warning(Counter, share >= DistanceAlarmAt);
    }
    // Exactly MaxDistance still passes. The reason is set before the failure call because the
    // failure panel's text is taken from it.
    if (DistanceCounter > MaxDistance) {
        hub_.FailureReason = "You lost it";
        hub_.Mission_Failed_Fn();
        StartCalculateDistance = false;
    }
}

void MissionEnvironment::StartAIMoving() {
    auto* mover = hub_.AIHeliCopter ? hub_.AIHeliCopter->get_component<platform::PathMover>() : nullptr;
    if (!mover) {
        Log::error("canvas_handler: the AI helicopter has no path mover to start");
        return;
    }
    mover->start_moving();
}

// The trigger sends the AI helicopter off when flown into; this catches every other way out of
// the start area, and hides the trigger as the trigger does, so the start comes once.
void MissionEnvironment::watch_ai_start() {
    const Ref<GameObject>& ai = hub_.AIHeliCopter;
    // The area's own visibility serves as the record that the start is still to come; once hidden,
    // this returns early.
    if (!ai_start_area_ || !ai_start_area_->active_self() || !hub_.Player || !ai) return;
    if (!ai_start_due(*ai_start_area_, hub_.Player->transform().position(), ai->transform().position())) return;
    StartAIMoving();
    // Hidden even when no path mover was found, so that error is not logged again from here on the
    // next frame.
    ai_start_area_->set_active(false);
}

void MissionEnvironment::StartAIFire() { hub::show_child(hub_.AIHeliCopter, ai_fire, true); }

}  // namespace sky::missions
