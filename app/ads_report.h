#pragma once
// The desktop ad network in the app: installed with the settings of --ads, and its part of the
// state report under "ads": the log of requests, calls and notifications, and what is on screen.
#include <nlohmann/json.hpp>

#include "platform/ads/desktop_ad_network.h"

namespace sky::app {

void install_ad_network(Engine& engine, const platform::DesktopAdSettings& settings);
void ads_section(Engine& engine, nlohmann::json& j);

}  // namespace sky::app
