#pragma once
// The colliders near one box, gathered once for many short ray casts inside it at one moment: a
// particle system's sweeps in one fixed step. A cast through the region answers exactly what
// PhysicsWorld::raycast answers (same hit, same tie between equal hits) while testing only what
// the box touches instead of walking the whole broadphase. A ray that leaves the box, or any
// change to the physics world since the gathering, takes the full cast instead.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace sky {

namespace physics_detail {
class PhysicsScene;
}

class RayRegion {
public:
    // Whether the latest gathering found few enough colliders to be worth casting through.
    bool usable() const { return usable_; }
    // Room for this many colliders in each world, so gatherings up to it allocate nothing.
    void reserve(std::size_t colliders) {
        main_.reserve(colliders);
        resting_.reserve(colliders);
    }

private:
    friend class physics_detail::PhysicsScene;
    Vec3 lo_{0.0f}, hi_{0.0f};  // rays lying inside this box may use the region
    // Broadphase leaves touching the box (grown by a margin), in the order Bullet visits them;
    // the storage is kept from one gathering to the next.
    std::vector<const void*> main_, resting_;
    std::uint64_t main_revision_ = 0, resting_revision_ = 0;
    Vec3 world_lo_{0.0f}, world_hi_{0.0f};  // both worlds' broadphase bounds at the gathering
    bool world_any_ = false;
    bool usable_ = false;
};

}  // namespace sky
