#pragma once
// Where the start marker of mission `k` stands; false when the scene's table has none there.
#include <vector>

#include "engine/core/game_object.h"

namespace sky::hub {

inline bool marker_position(const std::vector<Ref<GameObject>>& markers, int k, Vec3& out) {
    if (k < 0 || k >= static_cast<int>(markers.size()) || !markers[static_cast<std::size_t>(k)]) return false;
    out = markers[static_cast<std::size_t>(k)]->transform().position();
    return true;
}

}  // namespace sky::hub
