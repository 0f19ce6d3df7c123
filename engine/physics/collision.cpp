/*
 * Looks up the other side's object and tag through its collider on each call.
 */
#include "engine/physics/collision.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace sky {

GameObject& Collision::game_object() const { return other_->game_object(); }
const std::string& Collision::tag() const { return other_->game_object().tag(); }

}  // namespace sky
