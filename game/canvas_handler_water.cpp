// The fall into water and the respawn of canvas_handler: the sinking, the black fade, the
// placement behind the nearest start marker, and the crash prompt's respawn.
#include <limits>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "game/canvas_handler.h"
#include "missions/place_helicopter.h"
#include "missions/placement.h"
#include "helicopter/follow_target_camera.h"
#include "helicopter/helicopter_controller.h"

namespace sky::game {
namespace {

constexpr float sinking_drag = 10;
constexpr float flying_drag = 1;

Rigidbody* body_of(const Ref<GameObject>& player) { return player ? player->get_component<Rigidbody>() : nullptr; }

}  // namespace

// The chase rig may sit on the camera itself or on one of its parents.
void canvas_handler::set_chase_camera(bool on) {
    for (GameObject* o = MainCamera.get(); o; o = o->parent()) {
        if (auto* chase = o->get_component<helicopter::FollowTargetCamera>()) {
            chase->set_enabled(on);
            return;
        }
    }
}

void canvas_handler::DroppedIntoWater() {
    set_chase_camera(false);
    if (helicopterController) helicopterController->KillEngine();
    if (Rigidbody* body = body_of(Player)) body->set_drag(sinking_drag);
    start_routine(Fade_In_Out());
    clear_hold_flags();
    HideMiniMap();
    if (mission_continue) Mission_Failed_sound();
}

RoutineTask canvas_handler::Fade_In_Out() {
    set_showing(blackScreen, true);
    co_await WaitSeconds{1};
    ReSpawnAfterWater();
    co_await WaitSeconds{1.5f};
    set_showing(blackScreen, false);
    if (helicopterController) helicopterController->EnableControls = true;
    if (mission_continue) {
        FailureReason = "Fell into the water";
        Mission_Failed_Fn();
    } else {
        ShowMiniMap();
    }
}

void canvas_handler::ReSpawnAfterWater() {
    if (!Player) return;
    const Vec3 from = Player->transform().position();
    // One distance per marker, whatever the scene's table length.
    if (Dist.size() < M_Assign_obj.size()) Dist.resize(M_Assign_obj.size(), 0.0f);
    // A missing first marker must not leave an old distance to beat.
    if (!Dist.empty()) Dist[0] = std::numeric_limits<float>::max();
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
    if (PostionToRespawn) {
        const Vec3 target = PostionToRespawn->transform().position();
        missions::place_helicopter(*Player, target + missions::behind_marker);
        Player->transform().look_at(target);
    }
    set_chase_camera(true);
}

void canvas_handler::resapwn() {
    if (helicopterController) helicopterController->DestroyRagDoll();
    set_showing(Player, true);
    ReSpawnAfterWater();
    set_showing(RespawnAfterCrash, false);
    if (showing(GamePlay)) ShowMiniMap();
}

}  // namespace sky::game
