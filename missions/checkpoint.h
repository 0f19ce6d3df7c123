#pragma once
// A trigger along a checkpoint route: tells whoever listens when it has been passed.
//
// Passing is told at the end of the frame, or at once when the checkpoint gets hidden by someone
// other than its route. The helicopter hides the checkpoint trigger it enters, and a trigger whose
// object is hidden stops its event reaching the other side; told at the moment of entry, the route
// and the helicopter's counter could not both hear of the same pass.
#include "engine/core/event.h"
#include "engine/reflect/type_builder.h"

namespace sky::missions {

class Checkpoint : public Component {
    SKY_COMPONENT(Checkpoint)
public:
    Event<> CheckpointActivated;

    void on_trigger_enter(Collider& other) override;
    void late_update() override;
    void on_disable() override;

private:
    void raise();
    bool entered_ = false;
};

}  // namespace sky::missions
