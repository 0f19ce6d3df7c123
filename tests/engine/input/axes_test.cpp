// Named axes: smoothing toward the held direction, falling back to rest, snapping through 0 on
// a reversal, landing exactly on -1, 0 and +1, and running on real time.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/axes.h"
#include "tests/support/engine_fixture.h"

namespace sky::test {
namespace {

struct SmoothCase {
    float value, raw, dt;
    bool snap;
    float expected;
};

TEST(AxisSmoothing, OneFrameTable) {
    // dt = 1/8 s keeps every step exact in binary, so each result is compared exactly.
    const SmoothCase cases[] = {
        {0, 1, 0.125f, true, 0.375f},      // rises at sensitivity 3 per second
        {0.75f, 1, 0.125f, true, 1},       // lands on +1, never past it
        {1, 1, 0.125f, true, 1},
        {0.25f, 0, 0.125f, true, 0},       // falls at gravity 3 and stops on 0
        {-0.25f, 0, 0.125f, true, 0},
        {1, 0, 0.125f, true, 0.625f},
        {0.75f, -1, 0.125f, true, -0.375f},  // reversal jumps through 0 first
        {0.75f, -1, 0.125f, false, 0.375f},  // without snap it has to travel back
        {0, -1, 1, true, -1},
        {0.5f, 1, 0, true, 0.5f},          // no time, no change
        {0.5f, 1, -1, true, 0.5f},         // a bad frame time counts as none
        {std::numeric_limits<float>::quiet_NaN(), 1, 0.125f, true, 0.375f},
    };
    for (const auto& c : cases) {
        AxisSettings s{"A", "L", "R", 3, 3, c.snap};
        EXPECT_EQ(smooth_axis(c.value, c.raw, s, c.dt), c.expected)
            << "value " << c.value << " raw " << c.raw << " dt " << c.dt << " snap " << c.snap;
    }
}

class AxesInEngine : public EngineFixture {
protected:
    float horizontal() { return get_axis(engine, "Horizontal"); }
    float vertical() { return get_axis(engine, "Vertical"); }
};

TEST_F(AxesInEngine, ArrowsReachExactlyOneAndComeBackToZero) {
    input_axes(engine);
    engine.keyboard().press("Right");
    step(1);
    EXPECT_GT(horizontal(), 0.0f);
    EXPECT_LT(horizontal(), 0.1f);
    EXPECT_EQ(get_axis_raw(engine, "Horizontal"), 1.0f);
    step(29);  // half a second at 60 frames a second is more than the 1/3 s needed
    EXPECT_EQ(horizontal(), 1.0f);
    engine.keyboard().release("Right");
    step(30);
    EXPECT_EQ(horizontal(), 0.0f);
    EXPECT_EQ(get_axis_raw(engine, "Horizontal"), 0.0f);

    engine.keyboard().press("Down");
    step(30);
    EXPECT_EQ(vertical(), -1.0f);
    engine.keyboard().release("Down");
    engine.keyboard().press("Up");
    step(1);
    EXPECT_GT(vertical(), 0.0f);  // snapped through 0 at once
    step(29);
    EXPECT_EQ(vertical(), 1.0f);
}

TEST_F(AxesInEngine, OnlyTheArrowsDriveThem) {
    input_axes(engine);
    for (const char* key : {"W", "A", "S", "D", "Space"}) engine.keyboard().press(key);
    step(30);
    EXPECT_EQ(horizontal(), 0.0f);
    EXPECT_EQ(vertical(), 0.0f);
    engine.keyboard().press("Left");
    engine.keyboard().press("Right");  // both held cancel out
    step(30);
    EXPECT_EQ(horizontal(), 0.0f);
}

TEST_F(AxesInEngine, MoveWhilePaused) {
    input_axes(engine);
    engine.time().set_time_scale(0);
    engine.keyboard().press("Left");
    step(30);
    EXPECT_EQ(horizontal(), -1.0f);
}

TEST_F(AxesInEngine, UnknownAxisReadsZeroAndIsLoggedOnce) {
    LogCapture log;
    EXPECT_EQ(get_axis(engine, "Throttle"), 0.0f);
    EXPECT_EQ(get_axis(engine, "Throttle"), 0.0f);
    EXPECT_EQ(log.count("no input axis named 'Throttle'"), 1u);
}

}  // namespace
}  // namespace sky::test
