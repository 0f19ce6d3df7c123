#pragma once
// A stand-alone flight input panel with the game controller's input shape (key table, hold
// buttons, joystick, per-step command array) and its own thresholds: sideways beyond 0.3, and
// pulling back gives BackPressed. It spawns its own helicopter when it starts. The game's
// helicopter does not listen to it.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/reflect/type_builder.h"
#include "hub/pressed_key_code.h"

namespace sky::helicopter {

using hub::PressedKeyCode;
using hub::PressedKeys;
using hub::pressed_key_code_count;

class SimpleTouchController;

class ControlPanel : public Component {
    SKY_COMPONENT(ControlPanel)
public:
    ~ControlPanel() override;

    static ControlPanel* Instance;

    std::string SpeedUp = "Space", SpeedDown = "C", Forward = "W", Back = "S", Left = "A", Right = "D",
                TurnLeft = "Q", TurnRight = "E";
    std::vector<std::string> keyCodes;
    bool speedUpkey = false, speedDownkey = false, LeftKey = false, RightKey = false, LeftTurnKey = false,
         RightTurnKey = false;
    Event<PressedKeys> KeyPressed;
    Ref<SimpleTouchController> STC;
    std::vector<Ref<GameObject>> PlayerPrefabs;
    Ref<GameObject> playerpositiontocreate;
    Ref<GameObject> Player;

    void SpeedUpClick(bool pressed) { speedUpkey = pressed; }
    void SpeedDownClick(bool pressed) { speedDownkey = pressed; }
    void LeftTurnClick(bool pressed) { LeftTurnKey = pressed; }
    void RightTurnClick(bool pressed) { RightTurnKey = pressed; }
    void LeftClick(bool pressed) { LeftKey = pressed; }
    void RightClick(bool pressed) { RightKey = pressed; }

    // Brings its own helicopter back at the spawn point, rotation unchanged.
    void resapwn();

    PressedKeys last_commands() const { return commands_; }

    void awake() override;
    void start() override;
    void fixed_update() override;
    void on_destroy() override;
    static void declare(TypeBuilder<ControlPanel>& t);

private:
    std::vector<PressedKeyCode> commands_;
};

}  // namespace sky::helicopter
