/*
 * Keeps each added time and a running total, so the mean needs no pass over the list; with nothing
 * added, the figures are 0.
 */
#include "app/frame_times.h"

#include <algorithm>

namespace sky::app {

void FrameTimes::add(double ms) {
    times_.push_back(ms);
    total_ += ms;
}

double FrameTimes::mean_ms() const { return times_.empty() ? 0 : total_ / static_cast<double>(times_.size()); }

double FrameTimes::median_ms() const {
    if (times_.empty()) return 0;
    std::vector<double> sorted = times_;
    // An even count takes the upper middle: of 4 times, index 2, the third smallest.
    auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), mid, sorted.end());
    return *mid;
}

double FrameTimes::slowest_ms() const { return times_.empty() ? 0 : *std::max_element(times_.begin(), times_.end()); }

}  // namespace sky::app
