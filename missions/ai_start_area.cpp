/*
 * Decides when the waiting AI helicopter sets off, from the player's place relative to the area's
 * box.
 */
#include "missions/ai_start_area.h"

#include <cmath>

#include "engine/physics/box_collider.h"

namespace sky::missions {

bool inside_ai_start_area(const GameObject& area, const Vec3& player) {
    const auto* box = area.get_component<BoxCollider>();
    if (!box) return false;
    // In the area's local space the box is axis-aligned, so its half extents apply however the
    // area is turned.
    const Vec3 local = area.transform().inverse_transform_point(player) - box->center();
    const Vec3 half = box->size() * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.z) <= half.z && local.y <= half.y;
}

bool ai_start_due(const GameObject& area, const Vec3& player, const Vec3& ai) {
    return !inside_ai_start_area(area, player) || glm::length(player - ai) < ai_near_distance;
}

}  // namespace sky::missions
