#include "engine/physics/detail/batch_pair_cache.h"

#include <algorithm>
#include <functional>

namespace sky::physics_detail {

int BatchPairCache::place_of(const btBroadphaseProxy* proxy) const {
    auto it = std::lower_bound(place_.begin(), place_.end(), std::make_pair(proxy, 0),
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    return it != place_.end() && it->first == proxy ? it->second : -1;
}

void BatchPairCache::remove_pairs_of(const std::vector<btBroadphaseProxy*>& proxies, btDispatcher* dispatcher) {
    place_.clear();
    for (std::size_t j = 0; j < proxies.size(); ++j) place_.emplace_back(proxies[j], static_cast<int>(j));
    std::sort(place_.begin(), place_.end());
    // Each pair is taken out with the first of its proxies in the order given.
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    owner_at_.assign(static_cast<std::size_t>(pairs.size()), -1);
    todo_.clear();
    const auto later = std::greater<std::pair<int, int>>();
    for (int i = 0; i < pairs.size(); ++i) {
        const int a = place_of(pairs[i].m_pProxy0), b = place_of(pairs[i].m_pProxy1);
        const int owner = a < 0 ? b : b < 0 ? a : std::min(a, b);
        if (owner < 0) continue;
        owner_at_[static_cast<std::size_t>(i)] = owner;
        todo_.emplace_back(owner, i);
    }
    std::make_heap(todo_.begin(), todo_.end(), later);
    // A proxy's walk takes out its pairs from the front; each time the last pair moves into the
    // gap, and is looked at there next. An entry whose pair has moved on is passed over: the move
    // left a fresh entry where the pair went.
    while (!todo_.empty()) {
        std::pop_heap(todo_.begin(), todo_.end(), later);
        const auto [owner, i] = todo_.back();
        todo_.pop_back();
        if (i >= pairs.size() || owner_at_[static_cast<std::size_t>(i)] != owner) continue;
        const int last = pairs.size() - 1;
        btBroadphasePair& pair = pairs[i];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        const int moved = owner_at_[static_cast<std::size_t>(last)];
        owner_at_[static_cast<std::size_t>(i)] = last != i ? moved : -1;
        owner_at_.pop_back();
        if (last != i && moved >= 0) {
            todo_.emplace_back(moved, i);
            std::push_heap(todo_.begin(), todo_.end(), later);
        }
    }
}

void BatchPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (place_of(proxy) < 0) btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
}

void BatchPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (place_of(proxy) < 0) btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
}

}  // namespace sky::physics_detail
