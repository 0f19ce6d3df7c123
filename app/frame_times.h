#pragma once
// How long each frame's own work took (not the time between frames), for the benchmarks that set
// the browser build beside the desktop's on the same flight: the mean over the run, the median (a
// steady frame) and the slowest (a scene change, a model loaded).
#include <cstddef>
#include <vector>

namespace sky::app {

class FrameTimes {
public:
    void add(double ms);
    std::size_t count() const { return times_.size(); }
    double mean_ms() const;
    double median_ms() const;
    double slowest_ms() const;

private:
    std::vector<double> times_;
    double total_ = 0;
};

}  // namespace sky::app
