#pragma once
// Putting the player's helicopter somewhere else at once (the missions list, the respawn after
// a fall into water), with what hangs from it.
#include "engine/core/game_object.h"

namespace sky::missions {

// Moves helicopter to position and carries along what hangs from it: the sections of a rope
// under it (kept in world space), the rope's hook and any cargo on the hook, all by the same
// step and keeping their speeds. Left behind, a rope stretched across the jump would pull its
// sections and the hinged cargo back with forces that send their speeds to infinity.
void place_helicopter(GameObject& helicopter, const Vec3& position);

}  // namespace sky::missions
