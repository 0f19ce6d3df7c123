#pragma once
// Bullet's dynamic-tree broadphase, with two additions for ray casts through a RayRegion:
// a revision that changes with anything that adds, removes, moves or re-balances a leaf, and
// the gathering of the leaves touching a box in the order Bullet's own ray walk meets them.
// While a list of leaves is in use, a ray test visits only those, with Bullet's own box test
// and callback: a ray whose every candidate leaf is in the list gets exactly the same answer.
#include <cstdint>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/physics/detail/batch_pair_cache.h"

namespace sky::physics_detail {

class RegionBroadphase : public btDbvtBroadphase {
public:
    RegionBroadphase();

    BatchPairCache& pairs() { return *static_cast<BatchPairCache*>(m_paircache); }

    std::uint64_t revision() const { return revision_; }
    // For changes made to the trees directly (re-balancing).
    void changed() { ++revision_; }

    // Appends every leaf whose volume touches lo..hi: the dynamic set's, then the fixed set's,
    // each in the depth-first order of Bullet's ray walk.
    void gather(const btVector3& lo, const btVector3& hi, std::vector<const void*>& out) const;
    // Ray tests visit only these leaves until set back to null.
    void use_leaves(const std::vector<const void*>* leaves) { leaves_ = leaves; }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;

private:
    std::uint64_t revision_ = 0;
    const std::vector<const void*>* leaves_ = nullptr;
    mutable std::vector<const btDbvtNode*> stack_;
};

}  // namespace sky::physics_detail
