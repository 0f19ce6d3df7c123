/*
 * Defines the hub's shared statics, starting without controller or running mission.
 */
#include "hub/game_hub.h"

namespace sky::hub {

GameHub* GameHub::current = nullptr;
bool GameHub::mission_continue = false;

}  // namespace sky::hub
