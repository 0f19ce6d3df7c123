#include "engine/physics/detail/region_broadphase.h"

#include <new>

#include <LinearMath/btAabbUtil2.h>

namespace sky::physics_detail {

RegionBroadphase::RegionBroadphase() {
    stack_.reserve(128);
    // Bullet made and owns a plain hashed cache (nothing is in it yet): it gets this one instead,
    // made the same way, so it frees it the same way.
    m_paircache->~btOverlappingPairCache();
    btAlignedFree(m_paircache);
    m_paircache = new (btAlignedAlloc(sizeof(BatchPairCache), 16)) BatchPairCache();
}

void RegionBroadphase::gather(const btVector3& lo, const btVector3& hi, std::vector<const void*>& out) const {
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& set : m_sets) {
        if (!set.m_root) continue;
        // Bullet's ray walk pushes both children and takes the last pushed first; walking the
        // same way lists the leaves in the order it meets them. A parent's volume holds its
        // children's, so a leaf a ray inside the box reaches has ancestors that touch it too.
        stack_.clear();
        stack_.push_back(set.m_root);
        while (!stack_.empty()) {
            const btDbvtNode* node = stack_.back();
            stack_.pop_back();
            if (!Intersect(node->volume, box)) continue;
            if (node->isinternal()) {
                stack_.push_back(node->childs[0]);
                stack_.push_back(node->childs[1]);
            } else {
                out.push_back(node);
            }
        }
    }
}

btBroadphaseProxy* RegionBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                 btDispatcher* dispatcher) {
    ++revision_;
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
}

void RegionBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    ++revision_;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void RegionBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                               btDispatcher* dispatcher) {
    ++revision_;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void RegionBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    ++revision_;  // leaves move from the dynamic set to the fixed one, and both re-balance
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void RegionBroadphase::resetPool(btDispatcher* dispatcher) {
    ++revision_;
    btDbvtBroadphase::resetPool(dispatcher);
}

void RegionBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                               const btVector3& aabbMin, const btVector3& aabbMax) {
    if (!leaves_) {
        btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
        return;
    }
    // Bullet's walk tests each node it reaches with this same test and hands a leaf that passes
    // to the callback.
    for (const void* p : *leaves_) {
        const auto* leaf = static_cast<const btDbvtNode*>(p);
        btVector3 bounds[2] = {leaf->volume.Mins() - aabbMax, leaf->volume.Maxs() - aabbMin};
        btScalar tmin = 1.f, lambda_min = 0.f;
        if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, tmin, lambda_min,
                       rayCallback.m_lambda_max))
            rayCallback.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
}

}  // namespace sky::physics_detail
