/*
 * Answers two questions for the rope simulation: how high the ground is under a point, and how far
 * an object's colliders reach below a height. The rope uses the second as the hook's clearance
 * over the first, so a load rests on the ground instead of being pressed into it.
 */
#include "missions/rope_ground.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"

namespace sky::missions {
namespace {

// The root counts as part of its tree; a null tree matches nothing.
bool part_of(const GameObject& o, const GameObject* tree) { return tree && (&o == tree || o.is_descendant_of(*tree)); }

}  // namespace

// Starting lift above the point finds ground it has already sunk into: at height 4.8 with lift
// 1.1, the ray starts at 5.9 and still meets ground at 5.
std::optional<float> ground_height_under(Engine& engine, const Vec3& point, float lift, const GameObject* own,
                                         const GameObject* load) {
    PhysicsWorld& physics = physics_world(engine);
    const Vec3 down(0, -1, 0);
    Vec3 from = point + Vec3(0, lift, 0);
    // Past the helicopter and the load, should the ray meet them first.
    for (int tries = 0; tries < 8; ++tries) {
        auto hit = physics.raycast(from, down, PhysicsWorld::unlimited, Layers::default_raycast_mask, false);
        if (!hit || !hit->collider) return std::nullopt;
        const GameObject& o = hit->collider->game_object();
        if (!part_of(o, own) && !part_of(o, load)) return hit->point.y;
        // Restarts just below the hit so the same surface is not met again.
        from = hit->point + down * 0.01f;
    }
    return std::nullopt;
}

// Starting from height keeps the result at 0 or more.
float depth_below(const GameObject& object, float height) {
    float lowest = height;
    const Transform& t = object.transform();
    for (const auto* box : object.get_components<BoxCollider>()) {
        if (box->is_trigger()) continue;
        const Vec3 half = box->size() * 0.5f;
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner pick the signs: 5 gives +x, -y, +z. Under rotation any
            // corner may be lowest.
            const Vec3 local = box->center() + Vec3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                                    corner & 4 ? half.z : -half.z);
            lowest = std::min(lowest, t.transform_point(local).y);
        }
    }
    for (const auto* ball : object.get_components<SphereCollider>()) {
        if (ball->is_trigger()) continue;
        const Vec3 scale = t.lossy_scale();
        const float r = ball->radius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        lowest = std::min(lowest, t.transform_point(ball->center()).y - r);
    }
    return height - lowest;
}

}  // namespace sky::missions
