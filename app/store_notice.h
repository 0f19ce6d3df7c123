#pragma once
// What the player must know about saving this run (progress recovered from a damaged file, or
// not saved at all), over the game until a key is pressed; also on stderr for headless runs.
#include "engine/engine.h"

namespace sky::app {

void show_store_notice(Engine& engine);

}  // namespace sky::app
