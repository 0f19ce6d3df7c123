#pragma once
// Calls into components a scene may or may not hold, as the game's own code names them.
#include "hub/optional_components.h"

namespace sky::game {
using hub::call_if_present;
using hub::find_component_by_type;
}  // namespace sky::game
