/*
 * Leads a route through CheckpointsList in order, showing one checkpoint at a time. start() hides
 * them all and shows the first; each pass then advances CheckpointId and moves the subscription,
 * the arrow's target and the visibility to the next entry. After the last pass the final
 * checkpoint and the arrow are hidden.
 */
#include "missions/checkpoint_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(CheckpointController)

void CheckpointController::declare(TypeBuilder<CheckpointController>& t) {
    SKY_FIELD(t, CheckpointsList);
    SKY_FIELD(t, Arrow);
    SKY_FIELD(t, CurrentCheckpoint);
    SKY_FIELD(t, CheckpointId);
    SKY_METHOD(t, CheckpointActivated);
}

void CheckpointController::start() {
    if (CheckpointsList.empty()) return;
    // This controller listens to none of them yet, so hiding them here does not advance the route.
    for (const auto& c : CheckpointsList)
        if (c) c->game_object().set_active(false);
    CheckpointId = 0;
    SetCurrentCheckpoint(CheckpointsList[0].get());
}

// The checkpoints may outlive the controller; they must not call back into it.
void CheckpointController::on_destroy() {
    if (CurrentCheckpoint) CurrentCheckpoint->CheckpointActivated.unsubscribe_owner(this);
}

void CheckpointController::SetCurrentCheckpoint(Checkpoint* checkpoint) {
    // Stop listening before hiding: a checkpoint hidden while listened to counts as passed.
    if (CurrentCheckpoint) {
        CurrentCheckpoint->CheckpointActivated.unsubscribe_owner(this);
        CurrentCheckpoint->game_object().set_active(false);
    }
    CurrentCheckpoint = checkpoint;
    if (!checkpoint) {
        // A hole in the list would strand the route; say where.
        Log::error("CheckpointController on " + game_object().path() + ": checkpoint " +
                   std::to_string(CheckpointId) + " is missing");
        return;
    }
    // Tagged with this as owner, which is what unsubscribe_owner(this) later removes it by.
    checkpoint->CheckpointActivated.subscribe([this] { CheckpointActivated(); }, this);
    if (Arrow) Arrow->Target = &checkpoint->game_object();
    checkpoint->game_object().set_active(true);
}

// Runs inside the passed checkpoint's own emit, so that event loses this listener while it is
// still being raised.
void CheckpointController::CheckpointActivated() {
    CheckpointId += 1;
    // With three checkpoints, the third pass raises the id from 2 to 3 and ends the route.
    if (CheckpointId < static_cast<int>(CheckpointsList.size())) {
        SetCurrentCheckpoint(CheckpointsList[static_cast<std::size_t>(CheckpointId)].get());
        return;
    }
    if (CurrentCheckpoint) {
        CurrentCheckpoint->CheckpointActivated.unsubscribe_owner(this);
        CurrentCheckpoint->game_object().set_active(false);
    }
    if (Arrow) Arrow->game_object().set_active(false);
}

}  // namespace sky::missions
