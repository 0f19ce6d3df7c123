// What canvas_handler tells the player about progress beyond the counter's bare number: the
// rings passed out of how many, the fires left out of ten, the follow distance in a colour that
// warns, a fire put out with a burst and a hiss, why a mission failed, how long a win took and
// on which try, and which missions are done with their best times.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/services/store.h"
#include "engine/ui/text.h"
#include "game/canvas_handler.h"
#include "game/hud_format.h"
#include "game/stored_keys.h"
#include "hub/mission_table.h"
#include "missions/checkpoint_controller.h"

namespace sky::game {
namespace {

// Children of the counter, by index: the title, the value, the follow mission's warning.
constexpr std::size_t counter_value = 1, counter_warning = 2;
constexpr int fires_at_start = 10;
constexpr Color white{1, 1, 1, 1}, gold{1.0f, 0.79f, 0.29f, 1}, red{1.0f, 0.33f, 0.27f, 1};

GameObject* child_of(const Ref<GameObject>& parent, std::size_t index) {
    return parent && parent->child_count() > index ? parent->child(index) : nullptr;
}
Text* counter_text(const Ref<GameObject>& counter) {
    GameObject* c = child_of(counter, counter_value);
    return c ? c->get_component<Text>() : nullptr;
}
void show_warning(const Ref<GameObject>& counter, bool on) {
    if (GameObject* w = child_of(counter, counter_warning); w && w->active_self() != on) w->set_active(on);
}

std::string key_of(std::string_view prefix, int mission_index) {
    return std::string(prefix) + std::to_string(mission_index + 1);
}

}  // namespace

void canvas_handler::refresh_counter() {
    Text* value = counter_text(Counter);
    if (!value) return;
    value->color = white;
    show_warning(Counter, false);
    switch (hub::mission_facts(mission_no).kind) {
    case hub::MissionKind::Checkpoint: {
        auto* route = CurrentMission ? CurrentMission->get_component_in_children<missions::CheckpointController>(true)
                                     : nullptr;
        const std::size_t total = route ? route->CheckpointsList.size() : 0;
        std::string passed = std::to_string(CheckPointCounter);
        value->set_text(total > 0 ? passed + "/" + std::to_string(total) : passed);
        break;
    }
    case hub::MissionKind::Fire:
        value->set_text(std::to_string(std::max(0, FireCounter)) + "/" + std::to_string(fires_at_start));
        break;
    default:
        break;
    }
}

void canvas_handler::FirePutOut(const Vec3& where) {
    if (FireOutBurst) engine().instantiate(*FireOutBurst, where, quat_identity());
    play_sound(FireOut, 0.6f);
    // The spray takes this one off the count right after.
    if (Text* value = counter_text(Counter))
        value->set_text(std::to_string(std::max(0, FireCounter - 1)) + "/" + std::to_string(fires_at_start));
}

void canvas_handler::InMissionDistanceCounter() {
    if (!Player || !AIHeliCopter) return;  // nothing to measure against
    DistanceCounter = glm::length(Player->transform().position() - AIHeliCopter->transform().position());
    if (Text* v = counter_text(Counter)) {
        v->set_text(format_distance(DistanceCounter) + "/" + format_distance(MaxDistance));
        const float share = MaxDistance > 0 ? DistanceCounter / MaxDistance : 0;
        v->color = share >= DistanceAlarmAt ? red : share >= DistanceWarnAt ? gold : white;
        show_warning(Counter, share >= DistanceAlarmAt);
    }
    if (DistanceCounter > MaxDistance) {
        FailureReason = "You lost it";
        Mission_Failed_Fn();
        StartCalculateDistance = false;
    }
}

void canvas_handler::note_outcome(bool won) {
    if (!won) {
        if (FailReason) FailReason->set_text(FailureReason.empty() ? "Mission failed" : FailureReason);
        FailureReason.clear();
        return;
    }
    const int seconds = std::max(1, static_cast<int>(std::lround(engine().time().time() - mission_started_at_)));
    Store& store = engine().store();
    const std::string best_key = key_of(keys::MissionBestPrefix, mission_no);
    const int best = store.get_int(best_key, 0);
    store.set_int(key_of(keys::MissionDonePrefix, mission_no), 1);
    if (best <= 0 || seconds < best) store.set_int(best_key, seconds);
    if (MissionTime)
        MissionTime->set_text("Time " + clock_text(seconds) +
                              (best <= 0 || seconds < best ? "   New best!" : "   Best " + clock_text(best)));
    // Three stars on the first try, two on the second, one after that.
    const int tries = std::max(1, mission_tries_);
    const int stars = std::max(1, 4 - tries);
    if (MissionTries) MissionTries->set_text(tries == 1 ? "First try!" : "Won on try " + std::to_string(tries));
    for (int n = 0; n < 3; ++n) {
        for (const char* name : {"Star", "StarShadow"}) {
            GameObject* star = M_complete_Panel ? M_complete_Panel->find_child(name + std::to_string(n)) : nullptr;
            if (star) star->set_active(n < stars);
        }
    }
    tries_of_mission_ = -1;
}

void canvas_handler::MarkMissionsList() {
    if (!Missions_Panel) return;
    Store& store = engine().store();
    for (int i = 0; i < hub::mission_count; ++i) {
        GameObject* button = Missions_Panel->find_child("GoToMission" + std::to_string(i));
        if (!button) continue;
        const bool done = store.get_int(key_of(keys::MissionDonePrefix, i), 0) != 0;
        const int best = store.get_int(key_of(keys::MissionBestPrefix, i), 0);
        if (GameObject* tick = button->find_child("Done")) tick->set_active(done);
        if (GameObject* label = button->find_child("Best")) {
            label->set_active(done && best > 0);
            if (auto* t = label->get_component<Text>()) t->set_text("best " + clock_text(best));
        }
    }
}

}  // namespace sky::game
