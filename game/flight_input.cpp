#include "game/flight_input.h"

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "helicopter/flight_keys.h"
#include "helicopter/simple_touch_controller.h"

namespace sky::game {
namespace {

constexpr float sideways_threshold = 0.2f;
constexpr float longitudinal_threshold = 0.1f;
constexpr float backward_push = 500;
constexpr float pad_turn_threshold = 0.5f;

}  // namespace

void FlightInput::build_key_table() {
    helicopter::build_key_table({&SpeedUp, &SpeedDown, &Forward, &Back, &Left, &Right, &TurnLeft, &TurnRight},
                                keyCodes);
    // Eight keys, one turn of the controller and two joystick commands at most: the steady
    // step never allocates.
    commands_.reserve(hub::pressed_key_code_count + 3);
}

void FlightInput::build_commands() {
    using hub::PressedKeyCode;
    Engine& engine = hub_.engine();
    commands_.clear();
    helicopter::append_held_keys(engine.keyboard(), keyCodes, commands_);
    // The controller's right stick turns as Q and E do.
    const float turn = engine.gamepad().axis("rightx");
    if (turn < -pad_turn_threshold) commands_.push_back(PressedKeyCode::TurnLeftPressed);
    if (turn > pad_turn_threshold) commands_.push_back(PressedKeyCode::TurnRightPressed);
    const Vec2 v = STC ? STC->movementVector : Vec2(0, 0);
    if (v.x > sideways_threshold) commands_.push_back(PressedKeyCode::RightPressed);
    if (v.x < -sideways_threshold) commands_.push_back(PressedKeyCode::LeftPressed);
    if (v.y > longitudinal_threshold) commands_.push_back(PressedKeyCode::ForwardPressed);
    if (v.y < -longitudinal_threshold && hub_.Player) {
        // Pulling back pushes the helicopter backwards instead of tilting it.
        if (auto* body = hub_.Player->get_component<Rigidbody>())
            body->add_relative_force(Vec3(0, 0, -backward_push), ForceMode::Force);
    }
    if (hub_.KeyPressed.count()) hub_.KeyPressed.emit(hub::PressedKeys(commands_));
}

void FlightInput::SpeedUpClick(bool pressed) { hub_.speedUpkey = pressed; }
void FlightInput::SpeedDownClick(bool pressed) { hub_.speedDownkey = pressed; }
void FlightInput::LeftTurnClick(bool pressed) { hub_.LeftTurnKey = pressed; }
void FlightInput::RightTurnClick(bool pressed) { hub_.RightTurnKey = pressed; }
void FlightInput::LeftClick(bool pressed) { hub_.LeftKey = pressed; }
void FlightInput::RightClick(bool pressed) { hub_.RightKey = pressed; }

void FlightInput::ResetInput() { clear_hold_flags(); }

void FlightInput::clear_hold_flags() {
    hub_.speedUpkey = hub_.speedDownkey = hub_.LeftKey = hub_.RightKey = hub_.LeftTurnKey = hub_.RightTurnKey = false;
}

}  // namespace sky::game
