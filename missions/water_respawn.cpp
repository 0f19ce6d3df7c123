/*
 * Takes the player's helicopter out of the water, or away from a crash, and sets it down by the
 * closest marker. A fall cuts the engine and raises the drag at once, then starts a routine that
 * covers the screen, moves the helicopter behind the cover and gives the controls back. The crash
 * path uses the same placement directly, without the fade.
 */
#include "missions/water_respawn.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "missions/place_helicopter.h"
#include "missions/placement.h"
#include "hub/showing.h"

namespace sky::missions {
namespace {

constexpr float sinking_drag = 10;
constexpr float flying_drag = 1;

Rigidbody* body_of(const Ref<GameObject>& player) { return player ? player->get_component<Rigidbody>() : nullptr; }

}  // namespace

void WaterRespawn::DroppedIntoWater() {
    calls_.set_chase_camera(false);
    calls_.kill_engine();
    if (Rigidbody* body = body_of(hub_.Player)) body->set_drag(sinking_drag);
    hub_.start_routine(Fade_In_Out());
    calls_.clear_hold_flags();
    calls_.show_minimap(false);
    if (hub::GameHub::mission_continue) hub_.Mission_Failed_sound();
}

RoutineTask WaterRespawn::Fade_In_Out() {
    hub::set_showing(hub_.blackScreen, true);
    co_await WaitSeconds{1};
    ReSpawnAfterWater();
    co_await WaitSeconds{1.5f};
    hub::set_showing(hub_.blackScreen, false);
    calls_.enable_controls();
    // Read again after the fade, so a mission that ended meanwhile is not failed here.
    if (hub::GameHub::mission_continue) {
        hub_.FailureReason = "Fell into the water";
        hub_.Mission_Failed_Fn();
    } else {
        calls_.show_minimap(true);
    }
}

void WaterRespawn::ReSpawnAfterWater() {
    const Ref<GameObject>& Player = hub_.Player;
    const std::vector<Ref<GameObject>>& M_Assign_obj = hub_.M_Assign_obj;
    if (!Player) return;
    const Vec3 from = Player->transform().position();
    // One distance per marker, whatever the scene's table length.
    if (Dist.size() < M_Assign_obj.size()) Dist.resize(M_Assign_obj.size(), 0.0f);
    // A missing first marker must not leave an old distance to beat.
    if (!Dist.empty()) Dist[0] = std::numeric_limits<float>::max();
    // Dist[0] doubles as the smallest distance so far. With markers 50, 30 and 40 away it goes to
    // 50, then 30, and stays there: the second marker wins and Dist ends as 30, 30, 40.
    for (temp = 0; temp < static_cast<int>(M_Assign_obj.size()); ++temp) {
        const Ref<GameObject>& marker = M_Assign_obj[static_cast<std::size_t>(temp)];
        if (!marker) continue;
        const auto i = static_cast<std::size_t>(temp);
        Dist[i] = glm::length(marker->transform().position() - from);
        // Ties go to the later marker.
        if (Dist[i] <= Dist[0]) {
            Dist[0] = Dist[i];
            PostionToRespawn = marker;
        }
    }
    if (Rigidbody* body = body_of(Player)) body->set_drag(flying_drag);
    // When every marker is missing, an earlier choice still serves; with none the helicopter stays
    // where it is.
    if (PostionToRespawn) {
        const Vec3 target = PostionToRespawn->transform().position();
        place_helicopter(*Player, target + behind_marker);
        // look_at turns from the current position, so it has to follow the move.
        Player->transform().look_at(target);
    }
    calls_.set_chase_camera(true);
}

void WaterRespawn::resapwn() {
    calls_.clear_wreck();
    hub::set_showing(hub_.Player, true);
    ReSpawnAfterWater();
    hub::set_showing(hub_.RespawnAfterCrash, false);
    if (hub::showing(hub_.GamePlay)) calls_.show_minimap(true);
}

}  // namespace sky::missions
