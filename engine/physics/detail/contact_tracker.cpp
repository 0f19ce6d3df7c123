/*
 * Compares the last step's pairs with those just found by walking two sorted lists together. The
 * new list comes out sorted, which the next call relies on.
 */
#include "engine/physics/detail/contact_tracker.h"

#include <algorithm>

namespace sky::physics_detail {

void ContactTracker::finish(const std::function<bool(std::uint32_t)>& live,
                            const std::function<bool(std::uint32_t)>& resting, std::vector<Change>& changes) {
    changes.clear();
    // Ties go by index, so the first of several repeats is the one an enter reports.
    std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
    next_.clear();
    std::size_t i = 0, j = 0;
    while (i < current_.size() || j < found_.size()) {
        if (j < found_.size() && (i == current_.size() || found_[j].key < current_[i])) {
            changes.push_back({found_[j].key, true, found_[j].index});
            next_.push_back(found_[j].key);
        } else if (j == found_.size() || current_[i] < found_[j].key) {
            const PairKey& k = current_[i];
            // A pair with a collider that has left the world is dropped without an exit.
            if (live(k.lo) && live(k.hi)) {
                if (resting(k.lo) && resting(k.hi)) next_.push_back(k);
                else changes.push_back({k, false, 0});
            }
            ++i;
            // Nothing found was used up, and j may already be at the end, so the skip below must
            // not run.
            continue;
        } else {
            next_.push_back(current_[i]);
            ++i;
        }
        // Skip repeats of the pair just handled.
        PairKey k = found_[j].key;
        while (j < found_.size() && found_[j].key == k) ++j;
    }
    current_.swap(next_);
    found_.clear();
}

}  // namespace sky::physics_detail
