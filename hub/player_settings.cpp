#include "hub/player_settings.h"

#include <algorithm>
#include <cmath>

namespace sky::hub::settings {

StickShape stick_shape(const Store& store) {
    return {static_cast<float>(StickDeadZone.read(store)) / 100, static_cast<float>(StickSensitivity.read(store)) / 100,
            InvertStick.read(store) == 1};
}

void shape_stick(const StickShape& shape, float sdl_x, float sdl_y, float& x, float& forward) {
    if (!std::isfinite(sdl_x)) sdl_x = 0;
    if (!std::isfinite(sdl_y)) sdl_y = 0;
    if (std::sqrt(sdl_x * sdl_x + sdl_y * sdl_y) <= shape.dead_zone) {
        x = forward = 0;
        return;
    }
    // Each axis as the stick reports it (the joystick's own dead zone and gate then decide, as
    // for a finger), times the sensitivity, at most full deflection.
    x = std::clamp(sdl_x * shape.sensitivity, -1.0f, 1.0f);
    forward = std::clamp((shape.invert ? sdl_y : -sdl_y) * shape.sensitivity, -1.0f, 1.0f);
}

}  // namespace sky::hub::settings
