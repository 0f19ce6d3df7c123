/*
 * Turns real frame durations into scaled game time and a number of fixed steps. begin_frame banks
 * scaled seconds in the accumulator and withdraws whole steps. Between begin_fixed_step and
 * end_fixed_step, delta_time and time answer from the fixed clock.
 */
#include "engine/time/clock.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace sky {

void Clock::set_time_scale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::warning("time scale must be a finite number from 0 up, not " + std::to_string(scale));
        return;
    }
    time_scale_ = scale;
}

int Clock::begin_frame(double real_seconds) {
    if (!std::isfinite(real_seconds) || real_seconds < 0.0) real_seconds = 0.0;
    ++frame_count_;
    unscaled_delta_ = static_cast<float>(real_seconds);
    unscaled_time_ += real_seconds;
    // With no step limit, a 0.5 s stall at scale 1 is cut to 1/3 s: 16 steps, about 0.013 s kept.
    double scaled = std::min(real_seconds * time_scale_, max_scaled_delta);
    accumulator_ += scaled;
    // A tiny tolerance keeps 1/60 s frames from losing a step to rounding.
    constexpr double tolerance = 1e-9;
    int steps = 0;
    while (accumulator_ + tolerance >= fixed_step && (max_steps_ == 0 || steps < max_steps_)) {
        accumulator_ -= fixed_step;
        ++steps;
    }
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    if (max_steps_ > 0 && accumulator_ > max_backlog_) {
        // Dropped time also leaves the frame's delta, so time_ never counts seconds that no step
        // will simulate.
        scaled -= accumulator_ - max_backlog_;
        accumulator_ = max_backlog_;
    }
    delta_ = static_cast<float>(scaled);
    time_ += scaled;
    return steps;
}

void Clock::set_step_limit(int max_steps, double max_backlog) {
    max_steps_ = std::max(0, max_steps);
    max_backlog_ = std::isfinite(max_backlog) ? std::max(max_backlog, 0.0) : 0.0;
}

void Clock::begin_fixed_step() {
    in_fixed_step_ = true;
    ++fixed_steps_;
    // Multiplying the count avoids the rounding drift of repeated addition.
    fixed_time_ = static_cast<double>(fixed_steps_) * fixed_step;
}

void Clock::end_fixed_step() { in_fixed_step_ = false; }

}  // namespace sky
