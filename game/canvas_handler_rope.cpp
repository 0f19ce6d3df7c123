// Rope cargo on canvas_handler: the rope copy of a cargo mission and the drop button.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "game/canvas_handler.h"
#include "helicopter/helicopter_controller.h"
#include "missions/attachment.h"

namespace sky::game {
namespace {

// The rope template must keep its Attachment on the fifth child; reordering the children breaks
// DropObject.
constexpr std::size_t hook_index = 4;
constexpr float straighten_after = 15;  // seconds

}  // namespace

// Needs both the template and a helicopter, and logs and leaves otherwise. The copy becomes a
// child of the helicopter and so moves with it.
void canvas_handler::SetUpRope() {
    if (!RopePrefab) {
        Log::error("canvas_handler: RopePrefab is not set; this cargo mission has no rope");
        return;
    }
    if (!Player) {
        Log::error("canvas_handler: no helicopter to hang the rope under");
        return;
    }
    if (Rope) engine().destroy(*Rope);  // never two ropes under one helicopter
    GameObject& copy = engine().instantiate(*RopePrefab);
    Rope = &copy;
    copy.set_parent(Player.get(), true);
    const GameObject* point = helicopterController ? helicopterController->Rope.get() : nullptr;
    // The helicopter's own rope point is preferred; without one the rope hangs from the
    // helicopter's origin.
    copy.transform().set_position(point ? point->transform().position() : Player->transform().position());
    // The rope starts turned 90 degrees about its local x axis and keeps that until
    // ResetRopeRotation clears it.
    copy.transform().set_local_euler_angles({90, 0, 0});
    // A restarted mission gets its full wait.
    cancel_invoke("ResetRopeRotation");
    invoke("ResetRopeRotation", straighten_after);
}

// resetRope does not cancel this delayed call, so the rope may be gone by the time it runs.
void canvas_handler::ResetRopeRotation() {
    if (Rope) Rope->transform().set_local_rotation(quat_identity());
}

// Releases the cargo only: the rope stays until resetRope. The button is hidden even when there
// was nothing to release.
void canvas_handler::DropObject() {
    click();
    if (Rope) {
        GameObject* hook = Rope->child_count() > hook_index ? Rope->child(hook_index) : nullptr;
        if (auto* attachment = hook ? hook->get_component<missions::Attachment>() : nullptr)
            attachment->RemoveObject();
        else
            Log::error("canvas_handler: the rope copy has no Attachment on child " + std::to_string(hook_index));
    }
    set_showing(DropBtn, false);
}

}  // namespace sky::game
