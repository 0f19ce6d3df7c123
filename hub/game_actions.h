#pragma once
// The game's actions the player can rebind, with their default keys and controller inputs, and
// the engine's bindings with them defined. Flight actions work in flight, menu actions on the
// screens over it; the ones usable anywhere clash with both.
#include <string_view>

#include "engine/input/bindings.h"

namespace sky::hub {

namespace action {
inline constexpr std::string_view EngineUp = "EngineUp", EngineDown = "EngineDown", StickForward = "StickForward",
                                  StickBack = "StickBack", StickLeft = "StickLeft", StickRight = "StickRight",
                                  TurnLeft = "TurnLeft", TurnRight = "TurnRight", Climb = "Climb", Descend = "Descend",
                                  SlideLeft = "SlideLeft", SlideRight = "SlideRight", Fire = "Fire", Spray = "Spray",
                                  Drop = "Drop", MissionButton = "MissionButton", Gun = "Gun", Rockets = "Rockets",
                                  Missions = "Missions", Light = "Light", Pause = "Pause", Sound = "Sound",
                                  Fullscreen = "Fullscreen", Screenshot = "Screenshot", Confirm = "Confirm",
                                  ConfirmAlt = "ConfirmAlt", Banners = "Banners";
}  // namespace action

// The actions in the order the controls page lists them.
const ActionSpec* game_actions(std::size_t& count);

// The engine's bindings with the game's actions defined (on first use), and the "Horizontal"
// and "Vertical" axes following the slide and climb keys.
InputBindings& game_bindings(Engine& engine);

// The key a scene gives an action (the controller's key fields) becomes its default, so the
// player's own binding, when there is one, wins over it; a name that is no bindable key leaves
// the default as it was.
void use_scene_key(InputBindings& bindings, std::string_view action, std::string_view key_name);

}  // namespace sky::hub
