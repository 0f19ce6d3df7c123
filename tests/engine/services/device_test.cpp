#include "engine/services/device.h"

#include <gtest/gtest.h>

#include <vector>

namespace sky {
namespace {

TEST(Device, KeepAwakeHookGetsStateWhenInstalledAndOnEachChange) {
    Device device;
    device.set_keep_screen_awake(true);  // the game asks before the window exists
    std::vector<bool> applied;
    device.set_keep_awake_hook([&](bool awake) { applied.push_back(awake); });
    device.set_keep_screen_awake(true);            // no change
    device.set_sleep_timeout(30);                  // a delay: the system decides again
    device.set_sleep_timeout(Device::system_setting);  // no change
    device.set_sleep_timeout(Device::never_sleep);
    EXPECT_EQ(applied, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(device.keep_screen_awake());
}

}  // namespace
}  // namespace sky
