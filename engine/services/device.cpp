/*
 * Stores the sleep timeout and tells the hook when the awake state flips: going from -1 to 30
 * calls it, -2 to 30 does not.
 */
#include "engine/services/device.h"

#include <utility>

namespace sky {

void Device::set_sleep_timeout(int timeout) {
    bool was_awake = keep_screen_awake();
    sleep_timeout_ = timeout;
    if (hook_ && keep_screen_awake() != was_awake) hook_(keep_screen_awake());
}

void Device::set_keep_awake_hook(std::function<void(bool awake)> hook) {
    hook_ = std::move(hook);
    if (hook_) hook_(keep_screen_awake());
}

}  // namespace sky
