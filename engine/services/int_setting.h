#pragma once
// A player's setting kept in the integer store under a key of its own, with its default, its
// range and its step: a stored value outside the range or off the steps (or not a 32-bit
// integer at all, which the store reads as the default) reads as the default.
#include <string_view>

#include "engine/services/store.h"

namespace sky {

struct IntSetting {
    std::string_view key;
    int fallback, min, max, step = 1;

    bool valid(int v) const { return v >= min && v <= max && (step <= 1 || (v - min) % step == 0); }
    int read(const Store& store) const {
        const int v = store.get_int(key, fallback);
        return valid(v) ? v : fallback;
    }
    // The value `by` steps on, kept inside the range.
    int stepped(int from, int by) const {
        long long v = static_cast<long long>(valid(from) ? from : fallback) + static_cast<long long>(by) * (step > 1 ? step : 1);
        return static_cast<int>(v < min ? min : v > max ? max : v);
    }
};

}  // namespace sky
