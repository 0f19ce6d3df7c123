#pragma once
// The ground under a hanging rope: its sections, and the hook with the load on it, come to rest
// on whatever solid stands under them instead of sinking through it. A rope that only hung under
// gravity would pull its hook and a hinged crate into the ground when the helicopter sets down.
#include <optional>

#include "engine/core/game_object.h"

namespace sky {
class Engine;
}

namespace sky::missions {

// The height of the first solid surface straight under `point`, looked for from `lift` above
// it (so a point a little way into the ground still finds its top). Triggers, the objects under
// `own` (the helicopter with its rope) and `load` (what hangs on the hook) are not ground.
std::optional<float> ground_height_under(Engine& engine, const Vec3& point, float lift, const GameObject* own,
                                         const GameObject* load);

// How far below `height` the lowest point of the object's solid colliders (boxes and balls)
// lies; 0 when it has none there.
float depth_below(const GameObject& object, float height);

}  // namespace sky::missions
