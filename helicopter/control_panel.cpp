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
    t.field("SpeedUp", &ControlPanel::SpeedUp);
    t.field("SpeedDown", &ControlPanel::SpeedDown);
    t.field("Forward", &ControlPanel::Forward);
    t.field("Back", &ControlPanel::Back);
    t.field("Left", &ControlPanel::Left);
    t.field("Right", &ControlPanel::Right);
    t.field("TurnLeft", &ControlPanel::TurnLeft);
    t.field("TurnRight", &ControlPanel::TurnRight);
    t.field("keyCodes", &ControlPanel::keyCodes);
    t.field("speedUpkey", &ControlPanel::speedUpkey);
    t.field("speedDownkey", &ControlPanel::speedDownkey);
    t.field("LeftKey", &ControlPanel::LeftKey);
    t.field("RightKey", &ControlPanel::RightKey);
    t.field("LeftTurnKey", &ControlPanel::LeftTurnKey);
    t.field("RightTurnKey", &ControlPanel::RightTurnKey);
    t.field("STC", &ControlPanel::STC);
    t.field("PlayerPrefabs", &ControlPanel::PlayerPrefabs);
    t.field("playerpositiontocreate", &ControlPanel::playerpositiontocreate);
    t.field("Player", &ControlPanel::Player);
    t.method("SpeedUpClick", &ControlPanel::SpeedUpClick);
    t.method("SpeedDownClick", &ControlPanel::SpeedDownClick);
    t.method("LeftTurnClick", &ControlPanel::LeftTurnClick);
    t.method("RightTurnClick", &ControlPanel::RightTurnClick);
    t.method("LeftClick", &ControlPanel::LeftClick);
    t.method("RightClick", &ControlPanel::RightClick);
    t.method("resapwn", &ControlPanel::resapwn);
}

void ControlPanel::resapwn() {
    if (!Player) return;
    if (auto* heli = Player->get_component<HelicopterController>()) heli->DestroyRagDoll();
    Player->set_active(true);
    if (playerpositiontocreate) Player->transform().set_position(playerpositiontocreate->transform().position());
}

ControlPanel::~ControlPanel() {
    if (Instance == this) Instance = nullptr;
}

void ControlPanel::awake() {
    Instance = this;
    build_key_table({&SpeedUp, &SpeedDown, &Forward, &Back, &Left, &Right, &TurnLeft, &TurnRight}, keyCodes);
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
