#pragma once
// The path mover on the AI helicopter: it turns the rotors every frame and, at the end of a path
// that does not loop, slows them, levels the helicopter and, in a running mission, the escape
// fails the chase and combat missions.
#include "engine/core/ref.h"
#include "platform/path_mover.h"

namespace sky::missions {

class AIPathMover : public platform::PathMover {
    SKY_COMPONENT(AIPathMover)
public:
    Ref<GameObject> MainRotor, BackRotor;
    int rotorSpeed = 10;  // degrees per rendered frame

    void update() override;
    // Levels the helicopter onto a pure yaw (scheduled a second after the end of the path).
    void ResetRotation();
    static void declare(TypeBuilder<AIPathMover>& t);

protected:
    void on_path_end_reached() override;
};

}  // namespace sky::missions
