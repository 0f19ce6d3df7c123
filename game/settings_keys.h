#pragma once
// Keys of the player's settings in the persistent integer store, each read with its default and
// range: a stored value of the wrong range reads as the default.
#include <string_view>

#include "engine/services/int_setting.h"

namespace sky::game::settings {

// The display, accessibility and controller settings are in hub/player_settings.h.
using IntSetting = sky::IntSetting;

// 0 follows the system's language; 1 + a language's place in the engine's list.
inline constexpr IntSetting Language{"SettingsLanguage", 0, 0, 5};
// Tenths: the engines' and music's loop volume, and the effects' volume.
inline constexpr IntSetting LoopVolume{"SettingsLoopVolume", 10, 0, 10};
inline constexpr IntSetting EffectsVolume{"SettingsEffectsVolume", 10, 0, 10};
inline constexpr IntSetting ShowFps{"SettingsShowFps", 0, 0, 1};

}  // namespace sky::game::settings
