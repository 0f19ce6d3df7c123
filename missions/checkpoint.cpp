#include "missions/checkpoint.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(Checkpoint)

void Checkpoint::on_trigger_enter(Collider&) {
    Log::debug("Activate");
    entered_ = true;
}

void Checkpoint::late_update() {
    if (entered_) raise();
}

// A listener unsubscribes before it hides the checkpoint itself, so being hidden while someone
// listens means the helicopter flew in and took the trigger away. A mission environment being
// destroyed is not a pass.
void Checkpoint::on_disable() {
    for (const GameObject* o = &game_object(); o; o = o->parent())
        if (o->destroy_pending()) return;
    if (entered_ || CheckpointActivated.count() > 0) raise();
}

void Checkpoint::raise() {
    entered_ = false;
    if (CheckpointActivated.count() > 0) CheckpointActivated.emit();
}

}  // namespace sky::missions
