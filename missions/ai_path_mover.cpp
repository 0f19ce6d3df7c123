#include "missions/ai_path_mover.h"

#include "engine/core/game_object.h"
#include "hub/game_hub.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(AIPathMover)

void AIPathMover::declare(TypeBuilder<AIPathMover>& t) {
    declare_mover(t);
    t.field("MainRotor", &AIPathMover::MainRotor);
    t.field("BackRotor", &AIPathMover::BackRotor);
    t.field("rotorSpeed", &AIPathMover::rotorSpeed);
    t.method("ResetRotation", &AIPathMover::ResetRotation);
}

namespace {
// The mission the controller runs or ran last; -1 without a controller.
int current_mission() {
    auto* ch = hub::GameHub::current;
    return ch ? ch->mission_no : -1;
}
}  // namespace

bool escape_fails_mission(int mission_no) {
    switch (mission_no) {
        case 4: case 7: case 8: case 9: case 14: return true;
        default: return false;
    }
}

bool follow_mission(int mission_no) { return mission_no == 1 || mission_no == 3; }

void AIPathMover::update() {
    // Per frame on purpose, not per second: the rotors of mission 9's helicopter stand still.
    if (current_mission() != 9) {
        const float step = static_cast<float>(rotorSpeed);
        if (MainRotor) MainRotor->transform().rotate({0, 2 * step, 0});
        if (BackRotor) BackRotor->transform().rotate({step, 0, 0});
    }
    PathMover::update();
}

void AIPathMover::on_path_end_reached() {
    if (loop_mode != platform::PathLoop::None) return;
    rotorSpeed = 3;
    invoke("ResetRotation", 1);
    auto* ch = hub::GameHub::current;
    if (!ch || !hub::GameHub::mission_continue) return;
    if (escape_fails_mission(ch->mission_no)) ch->Mission_Failed_Fn();
    // A follow mission goes on after the AI helicopter has landed (its pad opens then), so its
    // end of the path is no failure to sound.
    if (!follow_mission(ch->mission_no)) ch->Mission_Failed_sound();
}

void AIPathMover::ResetRotation() {
    // The y component of the quaternion, taken as degrees: the helicopter ends up level within
    // a degree of its parent's heading.
    transform().set_local_rotation(quat_from_euler({0, transform().local_rotation().y, 0}));
}

}  // namespace sky::missions
