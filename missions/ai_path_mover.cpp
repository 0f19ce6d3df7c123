#include "missions/ai_path_mover.h"

#include "engine/core/game_object.h"
#include "hub/game_hub.h"
#include "hub/mission_table.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(AIPathMover)

void AIPathMover::declare(TypeBuilder<AIPathMover>& t) {
    declare_mover(t);
    SKY_FIELD(t, MainRotor);
    SKY_FIELD(t, BackRotor);
    SKY_FIELD(t, rotorSpeed);
    SKY_METHOD(t, ResetRotation);
}

namespace {
// What the mission the controller runs or ran last says of its AI helicopter; nothing without
// a controller.
const hub::MissionFacts& current_mission() {
    return hub::mission_facts(hub::GameHub::current ? hub::GameHub::current->mission_no : -1);
}
}  // namespace

void AIPathMover::update() {
    // Per frame on purpose, not per second; in some missions the rotors stand still.
    if (!current_mission().rotors_still) {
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
    const hub::MissionFacts& m = current_mission();
    if (m.escape_fails) {
        ch->FailureReason = "The helicopter escaped";
        ch->Mission_Failed_Fn();
    }
    if (m.path_end_sound) ch->Mission_Failed_sound();
}

void AIPathMover::ResetRotation() {
    // The y component of the quaternion, taken as degrees: the helicopter ends up level within
    // a degree of its parent's heading.
    transform().set_local_rotation(quat_from_euler({0, transform().local_rotation().y, 0}));
}

}  // namespace sky::missions
