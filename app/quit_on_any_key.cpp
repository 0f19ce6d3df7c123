/*
 * The quit request takes effect once the run loop checks it after the frame.
 */
#include "app/quit_on_any_key.h"

#include "engine/engine.h"
#include "engine/services/device.h"

namespace sky::app {

SKY_REGISTER_COMPONENT(QuitOnAnyKey)

void QuitOnAnyKey::update() {
    if (engine().keyboard().any_went_down()) engine().device().request_quit();
}

}  // namespace sky::app
