// Scaled time and the fixed-step accumulator, alone and as the engine's frame sees it.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/reflect/type_builder.h"
#include "engine/time/clock.h"
#include "tests/support/engine_fixture.h"

namespace sky::clock_test {

// Checks how a Clock turns frame lengths into scaled time and whole fixed steps of 0.02 s.
// begin_frame() takes the real length of a frame and returns how many steps fall due; time that
// does not fill a step waits for later frames. The parameterised runs and the small tests drive a
// bare Clock with chosen lengths. The engine tests step a real engine and read the clock from
// inside a probe component's hooks, where delta_time() answers differently in fixed_update() and
// update(). The last test runs the granted steps itself, to watch the backlog under a step limit.
struct RunCase {
    const char* name;
    int frames;
    double frame_seconds;
    float time_scale;
    int fixed_steps;
    double scaled_time;
};

class ClockRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(ClockRun, GivesTheFixedStepsOfItsScaledTime) {
    const RunCase& c = GetParam();
    Clock clock;
    clock.set_time_scale(c.time_scale);
    int steps = 0;
    // Steps are summed over the run because a 1/60 s frame is shorter than a step: 60 frames make
    // 1 s, which is 50 steps. Rounding may not lose a step even over 36000 frames, where 600 s
    // must give exactly 30000.
    for (int i = 0; i < c.frames; ++i) steps += clock.begin_frame(c.frame_seconds);
    EXPECT_EQ(steps, c.fixed_steps);
    EXPECT_NEAR(clock.frame_time(), c.scaled_time, 1e-9);
    EXPECT_NEAR(clock.unscaled_time(), c.frames * c.frame_seconds, 1e-9);
    EXPECT_EQ(clock.frame_count(), c.frames);
}

// The 1/3 s cap comes after scaling. Three 1 s frames at half speed become 0.5 s each, are cut to
// 1/3 s and add up to 1 s, or 50 steps; cutting first would leave 1/6 s each and 25 steps.
INSTANTIATE_TEST_SUITE_P(
    Runs, ClockRun,
    ::testing::Values(RunCase{"SixtyFramesOfOneSixtieth", 60, 1.0 / 60, 1, 50, 1.0},
                      RunCase{"HalfSpeed", 60, 1.0 / 60, 0.5f, 25, 0.5},
                      RunCase{"DoubleSpeed", 60, 1.0 / 60, 2, 100, 2.0},
                      RunCase{"ThirtyFramesOfOneThirtieth", 30, 1.0 / 30, 1, 50, 1.0},
                      RunCase{"TenMinutesAtSixty", 36000, 1.0 / 60, 1, 30000, 600.0},
                      RunCase{"OneSecondFrameIsCapped", 1, 1.0, 1, 16, 1.0 / 3},
                      RunCase{"CapAppliesToScaledTime", 3, 1.0, 0.5f, 50, 1.0},
                      RunCase{"Paused", 60, 1.0 / 60, 0, 0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Clock, CappedFrameReportsTheCappedDelta) {
    Clock clock;
    clock.begin_frame(1.0);
    EXPECT_NEAR(clock.delta_time(), 1.0 / 3, 1e-6);
    EXPECT_NEAR(clock.unscaled_delta_time(), 1.0, 1e-6);
    // The remainder of the capped frame carries over: 1/3 s is 16 steps and 1/75 s left over.
    EXPECT_EQ(clock.begin_frame(0.02 - 1.0 / 75), 1);
}

TEST(Clock, RefusesNegativeOrNonFiniteTimeScale) {
    for (float bad : {-1.0f, -0.0001f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        Clock clock;
        // Starting from a scale that is neither 1 nor 0 shows that a refused value leaves the old
        // one in place, not reset or clamped.
        clock.set_time_scale(0.5f);
        // Capturing starts after the valid call, so the one line counted belongs to the refused
        // call.
        LogCapture capture;
        clock.set_time_scale(bad);
        EXPECT_EQ(clock.time_scale(), 0.5f) << bad;
        EXPECT_EQ(capture.lines().size(), 1u) << bad;
    }
}

TEST(Clock, BadFrameLengthsCountAsNoTime) {
    // One clock takes all three lengths, so a NaN or infinity that reached its sums would still
    // show in frame_time(). The frames are counted although they add no time.
    Clock clock;
    for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(clock.begin_frame(bad), 0) << bad;
    EXPECT_EQ(clock.frame_time(), 0.0);
    EXPECT_EQ(clock.frame_count(), 3);
}

// Records the clock as each hook sees it.
class ClockProbe : public Component {
    SKY_COMPONENT(ClockProbe)
public:
    int fixed_steps = 0, updates = 0;
    // The -1 start values match no expected result, so a hook that never ran fails the
    // comparisons.
    float fixed_delta = -1, update_delta = -1;
    double fixed_time = -1;
    bool in_fixed = false;
    void fixed_update() override {
        ++fixed_steps;
        fixed_delta = engine().time().delta_time();
        fixed_time = engine().time().time();
        in_fixed = engine().time().in_fixed_step();
    }
    void update() override {
        ++updates;
        update_delta = engine().time().delta_time();
    }
};
SKY_REGISTER_COMPONENT(ClockProbe)

class ClockInEngine : public test::EngineFixture {};

TEST_F(ClockInEngine, FixedStepsSeeTheFixedClockAndFrameUpdatesTheFrameClock) {
    auto& p = engine.create_object("A").add_component<ClockProbe>();
    step(60);
    EXPECT_EQ(p.fixed_steps, 50);
    EXPECT_EQ(p.updates, 60);
    EXPECT_FLOAT_EQ(p.fixed_delta, 0.02f);
    // Inside the 50th step time() already reads 50 * 0.02 = 1.0, the end of that step.
    EXPECT_NEAR(p.fixed_time, 1.0, 1e-9);
    EXPECT_TRUE(p.in_fixed);
    EXPECT_FLOAT_EQ(p.update_delta, 1.0f / 60);
    EXPECT_FALSE(engine.time().in_fixed_step());
}

TEST_F(ClockInEngine, PausedTimeRunsFrameUpdatesButNoFixedSteps) {
    auto& p = engine.create_object("A").add_component<ClockProbe>();
    step(30);
    int steps_before = p.fixed_steps;
    double time_before = engine.time().time();
    // Scaled time stands still from here, while updates, the frame count and real time go on over
    // the next 30 frames.
    engine.time().set_time_scale(0);
    step(30);
    EXPECT_EQ(p.fixed_steps, steps_before);
    EXPECT_EQ(p.updates, 60);
    EXPECT_EQ(p.update_delta, 0.0f);
    EXPECT_EQ(engine.time().time(), time_before);
    EXPECT_EQ(engine.time().frame_count(), 60);
    EXPECT_NEAR(engine.time().unscaled_time(), 1.0, 1e-9);
}

// With a step limit, a slow frame runs at most the limit and the steps it owes follow over the
// next frames; what is owed past the backlog is let go, and frame time keeps to the time
// simulated or owed, so drawing still blends between the last two steps.
TEST(ClockLimit, ASlowFrameSpreadsTheStepsItOwesOverTheNextFrames) {
    struct Case {
        const char* what;
        std::vector<double> frames;
        std::vector<int> steps;
        double backlog_after;
    };
    // In the half-second case 3 steps run at once and the debt is cut to 0.1 s. The next frame
    // makes it 0.1167 s, so 3 more run and 0.0567 s stays; then 0.0733 s gives 3 again, and the
    // last two frames give 1 each. That is 11 steps, or 0.22 s.
    const Case cases[] = {
        {"steady 1/60 s frames: never limited", {1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0}, {0, 1, 1, 1}, 1 / 15.0 - 0.06},
        {"a 0.1 s stall spread over two frames", {0.1, 1 / 60.0, 1 / 60.0, 1 / 60.0}, {3, 2, 1, 1}, 0.15 - 0.14},
        {"a half-second stall: all but 0.1 s owed let go", {0.5, 1 / 60.0, 1 / 60.0, 1 / 60.0, 1 / 60.0}, {3, 3, 3, 1, 1},
         (0.06 + 0.1 + 4 / 60.0) - 0.22},
    };
    for (const Case& c : cases) {
        Clock clock;
        clock.set_step_limit(3, 0.1);
        std::vector<int> steps;
        for (double f : c.frames) {
            const int n = clock.begin_frame(f);
            for (int i = 0; i < n; ++i) {
                clock.begin_fixed_step();
                clock.end_fixed_step();
            }
            steps.push_back(n);
            ASSERT_LE(clock.backlog(), 0.1 + 1e-9) << c.what;
            // Frame time is the simulated time plus what is owed.
            ASSERT_NEAR(clock.frame_time(), static_cast<double>(clock.fixed_step_count()) * Clock::fixed_step + clock.backlog(), 1e-9)
                << c.what;
        }
        EXPECT_EQ(steps, c.steps) << c.what;
        EXPECT_NEAR(clock.backlog(), c.backlog_after, 1e-9) << c.what;
    }
    // Without a limit a stall runs every step at once, as before.
    Clock free;
    EXPECT_EQ(free.begin_frame(0.1), 5);
}

}  // namespace sky::clock_test
