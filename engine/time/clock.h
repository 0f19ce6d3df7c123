#pragma once
// Game time: a scaled clock that stands still at time scale 0, and the fixed-step accumulator.
#include <cstdint>

namespace sky {

class Clock {
public:
    static constexpr double fixed_step = 0.02;
    // At most this much scaled time is consumed in one frame, so a stall cannot start a spiral
    // of catch-up steps.
    static constexpr double max_scaled_delta = 1.0 / 3.0;

    float time_scale() const { return time_scale_; }
    void set_time_scale(float scale);

    // Scaled seconds of this frame; the fixed step while a fixed step runs.
    float delta_time() const { return in_fixed_step_ ? static_cast<float>(fixed_step) : delta_; }
    float unscaled_delta_time() const { return unscaled_delta_; }
    float fixed_delta_time() const { return static_cast<float>(fixed_step); }
    // Scaled seconds since start; the fixed-step clock while a fixed step runs.
    double time() const { return in_fixed_step_ ? fixed_time_ : time_; }
    double frame_time() const { return time_; }
    double unscaled_time() const { return unscaled_time_; }
    std::int64_t frame_count() const { return frame_count_; }
    std::int64_t fixed_step_count() const { return fixed_steps_; }
    bool in_fixed_step() const { return in_fixed_step_; }

    // Advances one frame of real_seconds; returns how many fixed steps the frame runs.
    int begin_frame(double real_seconds);
    // At most max_steps fixed steps a frame (0: no limit, as made): after a slow frame the steps
    // it owes are run over the next frames instead of all at once, so one stall does not make
    // the next frame slow too. Time owed beyond max_backlog seconds is let go (the game runs
    // slower for that moment); frame time only counts the time simulated or owed.
    void set_step_limit(int max_steps, double max_backlog);
    // Scaled seconds owed to fixed steps not yet run.
    double backlog() const { return accumulator_; }
    void begin_fixed_step();
    void end_fixed_step();

private:
    float time_scale_ = 1.0f;
    float delta_ = 0.0f;
    float unscaled_delta_ = 0.0f;
    double time_ = 0.0;
    double unscaled_time_ = 0.0;
    double fixed_time_ = 0.0;
    double accumulator_ = 0.0;
    int max_steps_ = 0;
    double max_backlog_ = 0.0;
    std::int64_t frame_count_ = 0;
    std::int64_t fixed_steps_ = 0;
    bool in_fixed_step_ = false;
};

}  // namespace sky
