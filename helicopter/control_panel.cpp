/*
 * Gathers the held keys and the joystick into one command list per fixed step and sends it out
 * through KeyPressed. awake builds the key table that fixed_update reads, start spawns the
 * helicopter, and resapwn later works on that same Player. The click methods only store their
 * flags, which play no part in the command list.
 */
#include "helicopter/control_panel.h"

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "helicopter/flight_keys.h"
#include "helicopter/helicopter_controller.h"
#include "helicopter/simple_touch_controller.h"

namespace sky::helicopter {

SKY_REGISTER_COMPONENT(ControlPanel)

ControlPanel* ControlPanel::Instance = nullptr;

void ControlPanel::declare(TypeBuilder<ControlPanel>& t) {
    SKY_FIELD(t, SpeedUp);
    SKY_FIELD(t, SpeedDown);
    SKY_FIELD(t, Forward);
    SKY_FIELD(t, Back);
    SKY_FIELD(t, Left);
    SKY_FIELD(t, Right);
    SKY_FIELD(t, TurnLeft);
    SKY_FIELD(t, TurnRight);
    SKY_FIELD(t, keyCodes);
    SKY_FIELD(t, speedUpkey);
    SKY_FIELD(t, speedDownkey);
    SKY_FIELD(t, LeftKey);
    SKY_FIELD(t, RightKey);
    SKY_FIELD(t, LeftTurnKey);
    SKY_FIELD(t, RightTurnKey);
    SKY_FIELD(t, STC);
    SKY_FIELD(t, PlayerPrefabs);
    SKY_FIELD(t, playerpositiontocreate);
    SKY_FIELD(t, Player);
    SKY_METHOD(t, SpeedUpClick);
    SKY_METHOD(t, SpeedDownClick);
    SKY_METHOD(t, LeftTurnClick);
    SKY_METHOD(t, RightTurnClick);
    SKY_METHOD(t, LeftClick);
    SKY_METHOD(t, RightClick);
    SKY_METHOD(t, resapwn);
}

void ControlPanel::resapwn() {
    if (!Player) return;
    if (auto* heli = Player->get_component<HelicopterController>()) heli->DestroyRagDoll();
    Player->set_active(true);
    if (playerpositiontocreate) Player->transform().set_position(playerpositiontocreate->transform().position());
}

// Clears Instance only while it still points here, so a panel that took over in its own awake
// keeps its place.
ControlPanel::~ControlPanel() {
    if (Instance == this) Instance = nullptr;
}

void ControlPanel::awake() {
    Instance = this;
    // The names are copied once, so changing a binding after awake does not reach keyCodes.
    build_key_table({&SpeedUp, &SpeedDown, &Forward, &Back, &Left, &Right, &TurnLeft, &TurnRight}, keyCodes);
    // Up to eight keys plus one sideways and one forward or back command from the stick fit
    // without reallocation.
    commands_.reserve(pressed_key_code_count + 2);
}

void ControlPanel::start() {
    if (PlayerPrefabs.empty() || !PlayerPrefabs.front()) return;
    Vec3 at = playerpositiontocreate ? playerpositiontocreate->transform().position() : transform().position();
    Player.reset(&engine().instantiate(*PlayerPrefabs.front(), at, quat_identity()));
}

void ControlPanel::fixed_update() {
    commands_.clear();
    append_held_keys(engine().keyboard(), keyCodes, commands_);
    Vec2 v = STC ? STC->movementVector : Vec2(0, 0);
    // The thresholds are strict: a stick at (0.5, -0.1) gives RightPressed alone. A key held for
    // the same direction adds its command a second time.
    bool right = v.x > 0.3f;
    if (right) commands_.push_back(PressedKeyCode::RightPressed);
    if (!right && v.x < -0.3f) commands_.push_back(PressedKeyCode::LeftPressed);
    bool forward = v.y > 0.1f;
    if (forward) commands_.push_back(PressedKeyCode::ForwardPressed);
    if (!forward && v.y < -0.1f) commands_.push_back(PressedKeyCode::BackPressed);
    if (KeyPressed.count()) KeyPressed.emit(PressedKeys(commands_));
}

void ControlPanel::on_destroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace sky::helicopter
