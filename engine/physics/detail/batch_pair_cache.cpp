#include "engine/physics/detail/batch_pair_cache.h"

#include <algorithm>

namespace sky::physics_detail {

void BatchPairCache::remove_pairs_of(const std::vector<btBroadphaseProxy*>& proxies, btDispatcher* dispatcher) {
    place_.clear();
    for (std::size_t j = 0; j < proxies.size(); ++j) place_.emplace(proxies[j], static_cast<int>(j));
    auto place_of = [&](const btBroadphaseProxy* p) {
        auto it = place_.find(p);
        return it == place_.end() ? -1 : it->second;
    };
    // Each pair is taken out with the first of its proxies in the order given.
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    owner_at_.assign(static_cast<std::size_t>(pairs.size()), -1);
    todo_.clear();
    for (int i = 0; i < pairs.size(); ++i) {
        const int a = place_of(pairs[i].m_pProxy0), b = place_of(pairs[i].m_pProxy1);
        const int owner = a < 0 ? b : b < 0 ? a : std::min(a, b);
        if (owner < 0) continue;
        owner_at_[static_cast<std::size_t>(i)] = owner;
        todo_.emplace(owner, i);
    }
    // A proxy's walk takes out its pairs from the front; each time the last pair moves into the
    // gap, and is looked at there next.
    while (!todo_.empty()) {
        const int i = todo_.begin()->second;
        todo_.erase(todo_.begin());
        const int last = pairs.size() - 1;
        btBroadphasePair& pair = pairs[i];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (last != i) {
            const int moved = owner_at_[static_cast<std::size_t>(last)];
            owner_at_[static_cast<std::size_t>(i)] = moved;
            if (moved >= 0) {
                todo_.erase({moved, last});
                todo_.emplace(moved, i);
            }
        }
        owner_at_.pop_back();
    }
    for (btBroadphaseProxy* p : proxies) done_.insert(p);
}

void BatchPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!done_.count(proxy)) btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
}

void BatchPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!done_.erase(proxy)) btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
}

}  // namespace sky::physics_detail
