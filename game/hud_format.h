#pragma once
// The HUD's number formats, as the game's own code names them.
#include "hub/hud_format.h"

namespace sky::game {
using hub::clock_text;
using hub::format_altitude;
using hub::format_distance;
}  // namespace sky::game
