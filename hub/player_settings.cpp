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
    const float reach = std::sqrt(sdl_x * sdl_x + sdl_y * sdl_y);
    const float length = std::min(1.0f, reach);  // a square stick's corner reaches past 1
    if (length <= shape.dead_zone || length <= 0) {
        x = forward = 0;
        return;
    }
    // Radial: what is left past the dead zone spans 0..1, times the sensitivity, at most 1, in
    // the stick's own direction.
    const float shaped = std::min(1.0f, (length - shape.dead_zone) / (1 - shape.dead_zone) * shape.sensitivity);
    const float k = shaped / reach;
    x = std::clamp(sdl_x * k, -1.0f, 1.0f);
    forward = std::clamp((shape.invert ? sdl_y : -sdl_y) * k, -1.0f, 1.0f);
}

}  // namespace sky::hub::settings
