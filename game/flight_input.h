#pragma once
// The flight input of the game controller: the key table and the command array built and
// delivered every fixed step, the joystick's backward push, the six on-screen hold buttons, and
// a game controller in flight (flight_input_pad.cpp).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "hub/game_hub.h"
#include "hub/player_settings.h"
#include "hub/pressed_key_code.h"

namespace sky::helicopter {
class SimpleTouchController;
}  // namespace sky::helicopter

namespace sky::game {

class FlightInput {
public:
    explicit FlightInput(hub::GameHub& hub) : hub_(hub) {}

    Ref<helicopter::SimpleTouchController> STC;
    // Key bindings by key name: the defaults of the player's bindings (hub/game_actions.h), whose
    // keys are copied into keyCodes when the controller is created and when the player rebinds.
    std::string SpeedUp = "Space", SpeedDown = "C", Forward = "W", Back = "S", Left = "A", Right = "D",
                TurnLeft = "Q", TurnRight = "E";
    std::vector<std::string> keyCodes;

    void SpeedUpClick(bool pressed);
    void SpeedDownClick(bool pressed);
    void LeftTurnClick(bool pressed);
    void RightTurnClick(bool pressed);
    void LeftClick(bool pressed);
    void RightClick(bool pressed);
    void ResetInput();
    void clear_hold_flags();

    void build_key_table();
    // Builds this fixed step's commands and raises the hub's KeyPressed with them.
    void build_commands();
    // The commands built in the latest fixed step (what KeyPressed delivered).
    hub::PressedKeys last_commands() const { return commands_; }

    // A game controller in flight; called every frame.
    void GamepadInput();
    // The controller flies with the HUD's buttons; the menu focus stays off them.
    void skip_hud_focus();

private:
    hub::GameHub& hub_;
    std::vector<hub::PressedKeyCode> commands_;  // reused every step
    std::uint64_t key_revision_ = 0;             // of the bindings keyCodes was copied from
    void copy_bound_keys();
    // The player's stick settings, read again when the store changes.
    const hub::settings::StickShape& stick_shape();
    hub::settings::StickShape stick_shape_;
    const void* stick_store_ = nullptr;
    std::uint64_t stick_writes_ = ~0ull;

    // The controller's presses of HUD buttons and its finger on the joystick.
    struct PadBinding {
        std::string_view action;  // its controller button or trigger is the player's binding
        const char* buttons[3];  // paths under GamePlay, the first reachable one is pressed
    };
    struct PadHold {
        bool down = false;
        Vec2 point{0, 0};
    };
    struct PadStick {
        bool down = false;
        Vec2 press_point{0, 0}, position{0, 0}, press_offset{0, 0};
        int frames = 0;
    };
    static const PadBinding pad_bindings[9];
    PadHold pad_holds_[9];
    PadStick stick_;
    void pad_stick(bool flying);
};

}  // namespace sky::game
