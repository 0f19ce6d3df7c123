#pragma once
// The store's keys, as the game's own code names them (game::keys).
#include "hub/stored_keys.h"

namespace sky::game {
namespace keys = hub::keys;
}  // namespace sky::game
