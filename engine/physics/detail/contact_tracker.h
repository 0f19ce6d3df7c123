#pragma once
// Which collider pairs touch, step after step: turns the pairs found in one step into enter and
// exit events against the pairs of the step before. A pair that was not found again is kept,
// not exited, while both of its sides were resting (asleep, parked or static, and not moved
// from outside): Bullet does not test such pairs, and nothing about them changed.
#include <cstdint>
#include <functional>
#include <vector>

namespace sky::physics_detail {

struct PairKey {
    std::uint32_t lo = 0, hi = 0;  // collider serials, lo < hi
    bool trigger = false;
    auto operator<=>(const PairKey&) const = default;
};

class ContactTracker {
public:
    struct Change {
        PairKey key;
        bool enter;
        std::size_t found_index;  // enters: the first found entry of this pair
    };

    // Room for a busy scene's contacts, so a pile-up in play does not grow the lists.
    static constexpr std::size_t room = 256;
    ContactTracker() {
        found_.reserve(room);
        current_.reserve(room);
        next_.reserve(room);
    }

    // Found pairs may repeat and come in any order.
    void add_found(PairKey key) { found_.push_back({key, found_.size()}); }
    std::size_t found_count() const { return found_.size(); }

    // live(serial): the collider is still in the world; resting(serial): see above.
    void finish(const std::function<bool(std::uint32_t)>& live, const std::function<bool(std::uint32_t)>& resting,
                std::vector<Change>& changes);
    // Forgets every pair (the world was emptied).
    void clear() {
        current_.clear();
        found_.clear();
    }
    std::size_t pair_count() const { return current_.size(); }
    // The pairs touching after the last finish, in key order.
    const std::vector<PairKey>& pairs() const { return current_; }

private:
    struct Found {
        PairKey key;
        std::size_t index;
    };
    std::vector<Found> found_;
    std::vector<PairKey> current_;
    std::vector<PairKey> next_;
};

}  // namespace sky::physics_detail
