// The rope simulations: the spring rope's start, its stretch limits at rest, under a moving top
// and under a heavy load, its per-frame debug line, bad settings; and the straight rope.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "missions/rope_controller_realistic.h"
#include "missions/rope_controller_realistic_no_spring.h"
#include "tests/support/engine_fixture.h"

namespace sky::test {
namespace {

using missions::RopeControllerRealistic;
using missions::RopeControllerRealisticNoSpring;

::testing::AssertionResult near(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    // Compares the straight-line distance, not each axis. A NaN coordinate makes the length NaN,
    // the comparison false and the result a failure, so a broken position can't pass as near.
    if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A rope object with its line, hanging from a top point, with a kinematic hook of some mass.
class RopeSim : public EngineFixture {
protected:
    // The console switch is static on Log and outlives the fixture, so the destructor has to turn
    // it on again for tests that run later in the process.
    RopeSim() { Log::set_console(false); }
    ~RopeSim() override { Log::set_console(true); }

    // Works for either rope controller because both name their two ends alike. Each call
    // overwrites top, hook and line, so a test that builds several ropes must destroy the earlier
    // objects while it still has the pointers.
    template <class R>
    R& make_rope(float hook_mass = 1) {
        top = &engine.create_object("Top");
        top->transform().set_position({3, 20, -4});
        hook = &engine.create_object("Hook");
        auto& body = hook->add_component<Rigidbody>();
        // Kinematic and without gravity, the body isn't carried off by the physics, so the hook's
        // position is what the rope script gives it.
        body.set_is_kinematic(true);
        body.set_use_gravity(false);
        body.set_mass(hook_mass);
        // Created inactive, so that both ends are set before the controller is activated.
        // Activated first, it could wake up with no top and no hook.
        GameObject& rope = engine.create_object("Rope", nullptr, false);
        line = &rope.add_component<LineRenderer>();
        R& r = rope.add_component<R>();
        r.whatTheRopeIsConnectedTo = top;
        r.whatIsHangingFromTheRope = hook;
        rope.set_active(true);
        return r;
    }
    // Frames of one fixed step each.
    void steps(int n, const std::function<void(int)>& each = {}) {
        // The callback runs after its frame, so it reads finished results, and what it changes is
        // first seen by the next frame. At 0.02 s a frame, 500 frames are 10 s.
        for (int i = 0; i < n; ++i) {
            engine.frame(0.02);
            if (each) each(i);
        }
    }
    // Segment i joins sections i and i + 1, counted from the hook's end, so segment 0 is the
    // lowest. The last valid i is the section count minus 2.
    static float segment(const RopeControllerRealistic& r, std::size_t i) {
        return glm::length(r.allRopeSections[i + 1].pos - r.allRopeSections[i].pos);
    }
    // Every segment within 0.9 to 1.1 of the rest length.
    static ::testing::AssertionResult within_limits(const RopeControllerRealistic& r) {
        const float L = r.ropeSectionLength, slack = 1e-4f;
        for (std::size_t i = 0; i + 1 < r.allRopeSections.size(); ++i) {
            float s = segment(r, i);
            // Written as a negated range so that a NaN length counts as out of limits. A rope with
            // fewer than two sections has no segments and passes, so the caller has to know the
            // rope was built.
            if (!(s >= 0.9f * L - slack && s <= 1.1f * L + slack))
                return ::testing::AssertionFailure() << "segment " << i << " is " << s << " m";
        }
        return ::testing::AssertionSuccess();
    }

    LogCapture log;
    GameObject* top = nullptr;
    GameObject* hook = nullptr;
    LineRenderer* line = nullptr;
};

TEST_F(RopeSim, StartsWithSevenSectionsHangingStraightDownAndTheHookOnTheLowest) {
    auto& r = make_rope<RopeControllerRealistic>();
    engine.frame(0);  // start and the first frame, no fixed step yet
    ASSERT_EQ(r.allRopeSections.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        // Index 0 is the lowest section: i = 0 gives y = 20 - 6 = 14, and i = 6 gives 20, the top
        // itself. Seven sections make six segments of 1 m.
        EXPECT_TRUE(near(r.allRopeSections[i].pos, Vec3(3, 20 - (6.0f - i), -4))) << i;
        EXPECT_EQ(r.allRopeSections[i].vel, Vec3(0)) << i;
    }
    // make_rope never hands the line over, so this shows that the controller found the
    // LineRenderer on its own object.
    EXPECT_EQ(r.lineRenderer.get(), line);
    ASSERT_EQ(line->position_count(), 7);
    // The line's points run in the order of the sections, from the hook up. The straight rope's
    // line runs the other way, from the top down.
    EXPECT_TRUE(near(line->position(0), Vec3(3, 14, -4)));
    EXPECT_TRUE(near(line->position(6), Vec3(3, 20, -4)));
    EXPECT_EQ(line->start_width(), 0.2f);
    EXPECT_EQ(line->end_width(), 0.2f);
    EXPECT_TRUE(near(hook->transform().position(), Vec3(3, 14, -4)));
    EXPECT_TRUE(near(hook->transform().forward(), vec3_up)) << "the hook faces up the rope";
    EXPECT_TRUE(log.contains("Wanted: 6 Actual: 6"));
}

struct LoadCase {
    const char* name;
    float hook_mass;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class RopeLoad : public RopeSim, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(RopeLoad, EverySegmentStaysWithinTenPercentAndTheLowestStopsAtTheLimit) {
    auto& r = make_rope<RopeControllerRealistic>(GetParam().hook_mass);
    float longest_lowest = 0;
    steps(500, [&](int i) {
        // A failed ASSERT inside a lambda only leaves the lambda: this frame's maximum is skipped,
        // but the remaining frames and the checks below still run.
        ASSERT_TRUE(within_limits(r)) << "frame " << i;
        longest_lowest = std::max(longest_lowest, segment(r, 0));
    });
    for (const auto& s : r.allRopeSections) ASSERT_TRUE(finite(s.pos) && finite(s.vel));
    // The hanging weight is more than the lowest spring holds inside its limit.
    EXPECT_NEAR(segment(r, 0), 1.1f, 1e-4f);
    // The maximum over all frames catches an overshoot on the way down, which the resting length
    // checked above would not show.
    EXPECT_LE(longest_lowest, 1.1f + 1e-4f);
    EXPECT_TRUE(near(r.allRopeSections.back().pos, top->transform().position()));
    EXPECT_TRUE(near(hook->transform().position(), r.allRopeSections.front().pos));
    // It hangs: straight below the top.
    Vec3 below = r.allRopeSections.back().pos - r.allRopeSections.front().pos;
    // Six segments at the limit are 6.6 m. Above 6.5 m, even if five are at 1.1 m, the sixth must
    // be longer than 1 m, so every segment is stretched, also with a massless hook.
    EXPECT_GT(below.y, 6.5f);
    EXPECT_LT(std::hypot(below.x, below.z), 1e-3f);
}

// The case names become part of the test names, where GoogleTest takes only letters, digits and
// underscores, so they are written without spaces.
INSTANTIATE_TEST_SUITE_P(Loads, RopeLoad,
                         ::testing::Values(LoadCase{"DefaultsWithALightHook", 1}, LoadCase{"NoHookMass", 0},
                                           LoadCase{"HeavyLoad", 500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RopeSim, AMovingTopDragsTheTopSectionAtOnceAndTheRestFollowsInsideTheLimits) {
    auto& r = make_rope<RopeControllerRealistic>();
    steps(100);
    // 10 m/s sideways for 3 s, then a sudden 2 m jump.
    steps(150, [&](int) {
        // 0.2 m in each 0.02 s frame is the 10 m/s, and 150 frames carry the top 30 m from x = 3.
        top->transform().translate({0.2f, 0, 0}, true);
    });
    top->transform().translate({2, 0, 0}, true);
    // A single frame after the jump, so the limits must hold at once and not only after the rope
    // has had time to settle.
    steps(1);
    EXPECT_TRUE(near(r.allRopeSections.back().pos, top->transform().position())) << "the top section is the top";
    EXPECT_TRUE(within_limits(r));
    // The top is now at x = 35. A rope inside its limits is at most 6.6 m long, so its lowest
    // section can't be behind 28.4; the bound of 26 leaves room below that.
    EXPECT_GT(r.allRopeSections.front().pos.x, 3 + 30 - 7) << "the lowest section came along";
    // At rest again it hangs below the top.
    steps(750, [&](int i) { ASSERT_TRUE(within_limits(r)) << "frame " << i; });
    Vec3 below = r.allRopeSections.back().pos - r.allRopeSections.front().pos;
    // Looser than the 1 mm of the load test, since a little of the swing may be left after 15 s.
    EXPECT_LT(std::hypot(below.x, below.z), 0.05f);
}

// A rope that hangs almost straight, its top swaying a few centimetres: the hook faces up the
// rope every frame and turns only as far as the rope does, never round the rope. Turned with the
// world's up as the look rotation's up, it spun half a turn whenever the sway changed sides, and a
// kinematic hook that spins flings the crate hinged to it.
TEST_F(RopeSim, AHookUnderANearlyStraightRopeFacesUpItAndNeverSpinsRoundIt) {
    auto& r = make_rope<RopeControllerRealistic>();
    steps(100);
    Quat before = hook->transform().rotation();
    float worst = 0;
    steps(300, [&](int i) {
        // These are steps added to the position, at most 5 cm on each axis. The two axes repeat
        // after about 21 and 30 frames, so the direction of the sway keeps changing and passes
        // through all sides.
        top->transform().translate({0.05f * std::sin(i * 0.3f), 0, 0.05f * std::cos(i * 0.21f)}, true);
        const Quat now = hook->transform().rotation();
        worst = std::max(worst, quat_angle_between(before, now));
        // Moved on each frame, so worst is the largest turn between two neighbouring frames and
        // not the turn since the start.
        before = now;
        const Vec3 up_the_rope = glm::normalize(r.allRopeSections[1].pos - r.allRopeSections[0].pos);
        // A dot product of 0.9999 is an angle of about 0.8 degrees. It can't see a spin about the
        // rope's own axis, which is why the full rotation is compared as well.
        ASSERT_GT(glm::dot(now * vec3_forward, up_the_rope), 0.9999f) << "frame " << i;
    });
    EXPECT_LT(worst, 3.0f) << "the hook turned that many degrees in one frame";
}

TEST_F(RopeSim, WritesOneDebugLineAFrameWithTheRestAndThePresentLength) {
    auto& r = make_rope<RopeControllerRealistic>();
    steps(30);
    // Drops the lines of the first 30 frames, so that what is counted below comes from one frame.
    log.clear();
    steps(1);
    std::vector<std::string> lines;
    for (const auto& l : log.lines()) {
        if (!l.text.starts_with("Wanted: ")) continue;
        lines.push_back(l.text);
        EXPECT_EQ(l.level, LogLevel::Debug);
    }
    ASSERT_EQ(lines.size(), 1u);
    const std::string head = "Wanted: 6 Actual: ";
    ASSERT_TRUE(lines[0].starts_with(head)) << lines[0];
    float actual = std::stof(lines[0].substr(head.size()));
    // Compared exactly, so the line has to print enough digits for the text to read back as the
    // same float.
    EXPECT_EQ(actual, r.actual_length());
    EXPECT_GT(actual, 6.0f);
    EXPECT_FALSE(Log::debug_enabled()) << "so none of them reached the kept lines";
    for (const auto& kept : Log::kept_lines()) ASSERT_FALSE(kept.text.starts_with("Wanted: "));
}

TEST_F(RopeSim, BadSettingsLeaveTheRopeStillWithOneLine) {
    struct Case {
        const char* name;
        std::function<void(RopeControllerRealistic&)> spoil;
        std::size_t sections;
    };
    const Case cases[] = {
        {"no top point", [](RopeControllerRealistic& r) { r.whatTheRopeIsConnectedTo.reset(); }, 0},
        {"zero section length", [](RopeControllerRealistic& r) { r.ropeSectionLength = 0; }, 0},
        {"weightless sections", [](RopeControllerRealistic& r) { r.mRopeSection = 0; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto& r = make_rope<RopeControllerRealistic>();
        // Spoiled before the first frame runs, so the controller has not yet built any sections
        // when it meets the bad value.
        c.spoil(r);
        steps(20);
        EXPECT_EQ(r.allRopeSections.size(), c.sections);
        std::size_t errors = 0;
        for (const auto& l : log.lines()) errors += l.level == LogLevel::Error;
        // Twenty frames and one error: the fault is reported once, not on every frame.
        EXPECT_EQ(errors, 1u);
        // The next case builds objects with the same names and overwrites the fixture's pointers,
        // so this case's three go first, with a frame run in between.
        engine.destroy(r.game_object());
        engine.destroy(top);
        engine.destroy(hook);
        steps(1);
    }
}

TEST_F(RopeSim, ATopThatLeavesFiniteSpaceHangsTheRopeAgainWhereTheTopComesBack) {
    auto& r = make_rope<RopeControllerRealistic>();
    steps(10);
    top->transform().set_position({std::nanf(""), 0, 0});
    // One frame with a NaN top is enough to harm a spring rope: NaN passes through every sum it
    // enters and never leaves by itself, so the sections have to be laid out anew.
    steps(1);
    top->transform().set_position({50, 10, 0});
    steps(5);
    for (const auto& s : r.allRopeSections) ASSERT_TRUE(finite(s.pos) && finite(s.vel));
    EXPECT_TRUE(near(r.allRopeSections.back().pos, Vec3(50, 10, 0)));
    EXPECT_TRUE(log.contains_part("left finite space"));
}

TEST_F(RopeSim, TheStraightRopeHangsFifteenFixedPointsAndNeverMovesThem) {
    auto& r = make_rope<RopeControllerRealisticNoSpring>();
    engine.frame(0);
    ASSERT_EQ(r.allRopeSections.size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
        // Here index 0 is the top and the points are 0.5 m apart: i = 14 gives y = 20 - 7 = 13,
        // where the hook hangs.
        EXPECT_TRUE(near(r.allRopeSections[i].pos, Vec3(3, 20 - 0.5f * i, -4))) << i;
        EXPECT_EQ(r.allRopeSections[i].oldPos, r.allRopeSections[i].pos) << i;
    }
    // A copy, not a reference; a reference would compare the sections with themselves.
    auto made = r.allRopeSections;
    // Moves the top far away to show that the points, the line and the hook all stay where the
    // start put them.
    top->transform().set_position({40, 5, 9});
    steps(100);
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(r.allRopeSections[i].pos, made[i].pos) << i;
    ASSERT_EQ(line->position_count(), 15);
    EXPECT_TRUE(near(line->position(0), Vec3(3, 20, -4)));
    EXPECT_TRUE(near(line->position(14), Vec3(3, 13, -4)));
    EXPECT_EQ(line->start_width(), 0.2f);
    EXPECT_TRUE(near(hook->transform().position(), Vec3(3, 13, -4)));
    EXPECT_TRUE(near(hook->transform().forward(), vec3_up));
    EXPECT_FALSE(log.contains_part("Wanted:")) << "the straight rope writes no length line";
}

}  // namespace
}  // namespace sky::test
