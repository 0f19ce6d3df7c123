/*
 * Turns the keyboard, the controller's right stick and the on-screen joystick into one command
 * list per fixed step and emits it through the hub's KeyPressed. build_key_table has to run first,
 * since it fills keyCodes and reserves the list; build_commands then refreshes the keys whenever
 * the bindings' revision changes. The on-screen hold buttons bypass the list and set flags on the
 * hub.
 */
#include "game/flight_input.h"

#include <iterator>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/input/key_codes.h"
#include "engine/physics/rigidbody.h"
#include "helicopter/flight_keys.h"
#include "helicopter/simple_touch_controller.h"
#include "hub/game_actions.h"

namespace sky::game {
namespace {

// Both joystick limits are strict: x = 0.2 gives no command, x = 0.25 gives RightPressed.
constexpr float sideways_threshold = 0.2f;
constexpr float longitudinal_threshold = 0.1f;
constexpr float backward_push = 500;
constexpr float pad_turn_threshold = 0.5f;

}  // namespace

// The key table's actions, in PressedKeyCode order.
constexpr std::string_view key_table_actions[] = {hub::action::EngineUp,  hub::action::EngineDown, hub::action::StickForward,
                                                  hub::action::StickBack, hub::action::StickLeft,  hub::action::StickRight,
                                                  hub::action::TurnLeft,  hub::action::TurnRight};
// Catches a changed number of codes at build time, but not a changed order.
static_assert(std::size(key_table_actions) == hub::pressed_key_code_count);

void FlightInput::build_key_table() {
    InputBindings& bindings = hub::game_bindings(hub_.engine());
    // Same order as key_table_actions, because one index pairs each field with its action.
    const std::string* fields[] = {&SpeedUp, &SpeedDown, &Forward, &Back, &Left, &Right, &TurnLeft, &TurnRight};
    for (std::size_t i = 0; i < std::size(fields); ++i) hub::use_scene_key(bindings, key_table_actions[i], *fields[i]);
    helicopter::build_key_table({&SpeedUp, &SpeedDown, &Forward, &Back, &Left, &Right, &TurnLeft, &TurnRight},
                                keyCodes);
    // Comes after the table is filled: the copy only overwrites existing entries, and an empty
    // keyCodes would stay empty.
    copy_bound_keys();
    // Eight keys, one turn of the controller and two joystick commands at most: the steady
    // step never allocates.
    commands_.reserve(hub::pressed_key_code_count + 3);
}

// A field that names no bindable key keeps its own name (the key table as the scene set it).
void FlightInput::copy_bound_keys() {
    const InputBindings& bindings = hub::game_bindings(hub_.engine());
    key_revision_ = bindings.revision();
    const std::string* fields[] = {&SpeedUp, &SpeedDown, &Forward, &Back, &Left, &Right, &TurnLeft, &TurnRight};
    for (std::size_t i = 0; i < keyCodes.size() && i < std::size(key_table_actions); ++i) {
        // The test is on the scene's field, not on the key now in keyCodes.
        if (!bindable_key(*fields[i])) continue;
        // An action with no bound key leaves its entry as it was.
        if (const std::string_view bound = bindings.key_name(key_table_actions[i]); !bound.empty() && keyCodes[i] != bound)
            keyCodes[i].assign(bound);
    }
}

void FlightInput::build_commands() {
    using hub::PressedKeyCode;
    Engine& engine = hub_.engine();
    commands_.clear();
    if (hub::game_bindings(engine).revision() != key_revision_) copy_bound_keys();
    helicopter::append_held_keys(engine.keyboard(), keyCodes, commands_);
    // The controller's right stick turns as Q and E do.
    const float turn = engine.gamepad().axis("rightx");
    // Not checked against the held keys, so the same turn can stand in the list twice.
    if (turn < -pad_turn_threshold) commands_.push_back(PressedKeyCode::TurnLeftPressed);
    if (turn > pad_turn_threshold) commands_.push_back(PressedKeyCode::TurnRightPressed);
    // Without a joystick the zero vector passes none of the limits below.
    const Vec2 v = STC ? STC->movementVector : Vec2(0, 0);
    if (v.x > sideways_threshold) commands_.push_back(PressedKeyCode::RightPressed);
    if (v.x < -sideways_threshold) commands_.push_back(PressedKeyCode::LeftPressed);
    if (v.y > longitudinal_threshold) commands_.push_back(PressedKeyCode::ForwardPressed);
    // This direction adds no command. With v = (-0.3, -0.5) the step gets LeftPressed and a force
    // of 500 along the helicopter's own negative z axis.
    if (v.y < -longitudinal_threshold && hub_.Player) {
        // Pulling back pushes the helicopter backwards instead of tilting it.
        if (auto* body = hub_.Player->get_component<Rigidbody>())
            body->add_relative_force(Vec3(0, 0, -backward_push), ForceMode::Force);
    }
    // With nothing pressed the listeners still get an empty list.
    if (hub_.KeyPressed.count()) hub_.KeyPressed.emit(hub::PressedKeys(commands_));
}

// Each flag holds its last value until the opposite call or clear_hold_flags, so a press needs its
// matching release.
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
