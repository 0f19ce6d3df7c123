#pragma once
// The player's display, accessibility and controller settings in the integer store, each under a
// key of its own with its default, range and step (engine/services/int_setting.h).
#include "engine/services/int_setting.h"

namespace sky::hub::settings {

// The window's size: 0 leaves it as the player last had it, 1.. one of window_sizes.
inline constexpr IntSetting WindowSize{"SettingsWindowSize", 0, 0, 5};
struct WindowSizePreset {
    int width, height;
};
inline constexpr WindowSizePreset window_sizes[] = {{960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};
// The 3D view drawn at this percentage of the window's pixels and scaled up (slow machines).
inline constexpr IntSetting RenderScale{"SettingsRenderScale", 100, 50, 100, 10};
// Frames a second at most (0: no cap; else one of fps_caps), and waiting for the screen.
inline constexpr IntSetting FpsCap{"SettingsFpsCap", 0, 0, 4};
inline constexpr int fps_caps[] = {0, 30, 60, 120, 144};
inline constexpr IntSetting Vsync{"SettingsVsync", 1, 0, 1};
// Text size in percent of the designed size, and the high-contrast HUD.
inline constexpr IntSetting TextSize{"SettingsTextSize", 100, 100, 150, 10};
inline constexpr IntSetting HighContrast{"SettingsHighContrast", 0, 0, 1};
// The controller's left stick: forward and back swapped, how far it must travel for full
// deflection (percent: 150 reaches full at two thirds of the way), and the radius inside which
// it counts as let go (percent of full travel).
inline constexpr IntSetting InvertStick{"SettingsInvertStick", 0, 0, 1};
inline constexpr IntSetting StickSensitivity{"SettingsStickSensitivity", 100, 50, 200, 10};
inline constexpr IntSetting StickDeadZone{"SettingsStickDeadZone", 12, 4, 40, 4};

// The stick as the game reads it: dead zone, sensitivity and invert applied to SDL's axes
// (+y down), giving x right and forward up, each -1..1, both exactly 0 while the stick rests
// inside the dead zone; at the defaults, the stick as it is.
struct StickShape {
    float dead_zone = 0.12f, sensitivity = 1;
    bool invert = false;
};
StickShape stick_shape(const Store& store);
void shape_stick(const StickShape& shape, float sdl_x, float sdl_y, float& x, float& forward);

}  // namespace sky::hub::settings
