// The flight input of canvas_handler: the key table, the command array built and delivered every
// fixed step, the joystick's backward push and the six on-screen hold buttons.
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "game/canvas_handler.h"
#include "helicopter/flight_keys.h"
#include "helicopter/simple_touch_controller.h"

namespace sky::game {
namespace {

constexpr float sideways_threshold = 0.2f;
constexpr float longitudinal_threshold = 0.1f;
constexpr float backward_push = 500;
constexpr float pad_turn_threshold = 0.5f;

}  // namespace

void canvas_handler::build_key_table() {
    helicopter::build_key_table({&SpeedUp, &SpeedDown, &Forward, &Back, &Left, &Right, &TurnLeft, &TurnRight},
                                keyCodes);
    // Eight keys, one turn of the controller and two joystick commands at most: the steady
    // step never allocates.
    commands_.reserve(hub::pressed_key_code_count + 3);
}

void canvas_handler::fixed_update() { build_commands(); }

void canvas_handler::build_commands() {
    commands_.clear();
    helicopter::append_held_keys(engine().keyboard(), keyCodes, commands_);
    // The controller's right stick turns as Q and E do.
    const float turn = engine().gamepad().axis("rightx");
    if (turn < -pad_turn_threshold) commands_.push_back(PressedKeyCode::TurnLeftPressed);
    if (turn > pad_turn_threshold) commands_.push_back(PressedKeyCode::TurnRightPressed);
    const Vec2 v = STC ? STC->movementVector : Vec2(0, 0);
    if (v.x > sideways_threshold) commands_.push_back(PressedKeyCode::RightPressed);
    if (v.x < -sideways_threshold) commands_.push_back(PressedKeyCode::LeftPressed);
    if (v.y > longitudinal_threshold) commands_.push_back(PressedKeyCode::ForwardPressed);
    if (v.y < -longitudinal_threshold && Player) {
        // Pulling back pushes the helicopter backwards instead of tilting it.
        if (auto* body = Player->get_component<Rigidbody>())
            body->add_relative_force(Vec3(0, 0, -backward_push), ForceMode::Force);
    }
    if (KeyPressed.count()) KeyPressed.emit(PressedKeys(commands_));
}

void canvas_handler::SpeedUpClick(bool pressed) { speedUpkey = pressed; }
void canvas_handler::SpeedDownClick(bool pressed) { speedDownkey = pressed; }
void canvas_handler::LeftTurnClick(bool pressed) { LeftTurnKey = pressed; }
void canvas_handler::RightTurnClick(bool pressed) { RightTurnKey = pressed; }
void canvas_handler::LeftClick(bool pressed) { LeftKey = pressed; }
void canvas_handler::RightClick(bool pressed) { RightKey = pressed; }

void canvas_handler::ResetInput() { clear_hold_flags(); }

void canvas_handler::clear_hold_flags() {
    speedUpkey = speedDownkey = LeftKey = RightKey = LeftTurnKey = RightTurnKey = false;
}

}  // namespace sky::game
