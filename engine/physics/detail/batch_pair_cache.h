#pragma once
// Bullet's hashed pair cache, able to take out the pairs of many proxies at once.
//
// Bullet takes a proxy's pairs out with a walk over every pair, so taking out many objects one
// after another (every prop that settles in a step going to rest) costs their count times the
// pairs. Here one walk finds the pairs of them all, and they are taken out in exactly the order
// the proxy-by-proxy walks would take them out, so the pairs left stand in the same order and
// every later step gives the same results; the proxies' own removals then skip their walks.
#include <utility>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace sky::physics_detail {

class BatchPairCache : public btHashedOverlappingPairCache {
public:
    // Takes out every pair of these proxies, as removing them in this order would. Until
    // end_batch, their removal from the broadphase does not look for pairs again.
    void remove_pairs_of(const std::vector<btBroadphaseProxy*>& proxies, btDispatcher* dispatcher);
    void end_batch() { place_.clear(); }

    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    // The batch's place of a proxy, or -1.
    int place_of(const btBroadphaseProxy* proxy) const;

    // Plain vectors that keep their room, so that a batch in play allocates nothing: the
    // batch's proxies by address with their place, each pair's owner (the first of its proxies
    // in the batch) by position, and the pairs to take out as (owner, position), nearest first.
    std::vector<std::pair<const btBroadphaseProxy*, int>> place_;
    std::vector<int> owner_at_;
    std::vector<std::pair<int, int>> todo_;
};

}  // namespace sky::physics_detail
