/*
 * Watches the keyboard on each update and, at a key press, either asks the device to quit or
 * deactivates its own object.
 */
#include "app/dismiss_on_any_key.h"

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/services/device.h"

namespace sky::app {

SKY_REGISTER_COMPONENT(DismissOnAnyKey)

void DismissOnAnyKey::update() {
    if (!engine().keyboard().any_went_down()) return;
    if (quit_game) engine().device().request_quit();
    else game_object().set_active(false);
}

}  // namespace sky::app
