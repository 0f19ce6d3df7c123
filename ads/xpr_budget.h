#pragma once
// Keeping a store of things (held textures, cache files) within a size: the least recently used
// go first until the rest fits.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace sky::ads {

// Entry has `last` (when it was last used or written; smaller is older) and `bytes`. Removes
// entries oldest first through remove(entry) while total is over limit; returns the new total.
template <class Entry, class Remove>
std::uintmax_t evict_oldest(std::vector<Entry> entries, std::uintmax_t total, std::uintmax_t limit, Remove remove) {
    if (total <= limit) return total;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.last < b.last; });
    for (const Entry& e : entries) {
        if (total <= limit) break;
        remove(e);
        total -= std::min<std::uintmax_t>(total, e.bytes);
    }
    return total;
}

}  // namespace sky::ads
