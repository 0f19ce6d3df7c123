// The path mover: speed along the curve, facing, the three loop modes, start and stop, and the
// end-of-path notice.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "platform/path_mover.h"
#include "tests/support/temp_dir.h"

namespace sky::test {

// Counts the calls a scene binding makes.
class EndCounter : public Component {
    SKY_COMPONENT(EndCounter)
public:
    int calls = 0;
    void Ended() { ++calls; }
    // Declares Ended by name, which is how the on_path_end binding below refers to it.
    static void declare(TypeBuilder<EndCounter>& t) { SKY_METHOD(t, Ended); }
};
SKY_REGISTER_COMPONENT(EndCounter)

namespace {

using platform::PathLoop;
using platform::PathMover;

// One frame is 0.1 s, so at the default speed of 10 a mover covers 1 m a frame, and the frame
// counts in the tests can be read as metres.
class PathMoverTest : public ::testing::Test {
protected:
    ~PathMoverTest() override { engine.clear_scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.1);
    }
    // Builds a mover and one object per waypoint, runs a frame and returns it without starting it.
    // The subscription adds to the fixture's ended, which movers made in the same test share.
    PathMover& mover(const std::vector<Vec3>& points, PathLoop loop, float speed = 10) {
        GameObject& o = engine.create_object("Mover");
        auto& m = o.add_component<PathMover>();
        for (std::size_t i = 0; i < points.size(); ++i) {
            GameObject& w = engine.create_object("W" + std::to_string(i));
            w.transform().set_position(points[i]);
            m.waypoints.push_back(&w);
        }
        m.loop_mode = loop;
        m.speed = speed;
        m.PathEnded.subscribe([this] { ++ended; });
        frames(1);
        return m;
    }
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
    int ended = 0;
};

TEST_F(PathMoverTest, FliesAStraightPathAtItsSpeedFacingAlongItAndEndsOnce) {
    auto& m = mover({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}, PathLoop::None);
    auto& counter = engine.create_object("Listener").add_component<EndCounter>();
    // The end is reported in two ways, through the PathEnded subscription that raises ended and
    // through this binding; each must fire once.
    m.on_path_end = {&counter, "Ended", {}};
    EXPECT_FALSE(m.moving()) << "stands still until told";
    m.start_moving();
    frames(30);  // 3 s at 10 m/s
    Vec3 p = m.transform().position();
    EXPECT_NEAR(p.z, 30, 0.2);
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(m.transform().forward().z, 1, 1e-4);
    // Only 70 m are left, so the spare 30 frames show that the mover stays at the end and does not
    // report it again.
    frames(100);
    EXPECT_NEAR(m.transform().position().z, 100, 1e-3) << "stops on the last waypoint";
    EXPECT_FALSE(m.moving());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(counter.calls, 1);
    // Starting again flies the path again from its first waypoint.
    m.start_moving();
    EXPECT_NEAR(m.transform().position().z, 0, 1e-3);
    // 100 frames cover the 100 m; one more allows for rounding in the summed steps.
    frames(101);
    EXPECT_EQ(ended, 2);
}

TEST_F(PathMoverTest, ACurvedPathPassesThroughEveryWaypointAndTurnsWithIt) {
    std::vector<Vec3> pts{{0, 0, 0}, {40, 0, 40}, {80, 5, 0}, {120, 0, 40}};
    // Speed 2 gives steps of 0.2 m, so a curve through a waypoint has a sampled position about 0.1
    // m from it at worst, inside the 0.2 m limit below.
    auto& m = mover(pts, PathLoop::None, 2);
    m.start_moving();
    std::vector<float> nearest(pts.size(), 1e9f);
    bool turned_right = false, turned_back = false;
    // The cap of 2000 frames, or 400 m, keeps a mover that never ends from hanging the test.
    for (int i = 0; i < 2000 && m.moving(); ++i) {
        frames(1);
        for (std::size_t k = 0; k < pts.size(); ++k)
            nearest[k] = std::min(nearest[k], glm::length(m.transform().position() - pts[k]));
        Vec3 f = m.transform().forward();
        turned_right |= f.x > 0.9f;
        turned_back |= f.z < -0.5f;
    }
    for (std::size_t k = 0; k < pts.size(); ++k) EXPECT_LT(nearest[k], 0.2f) << "waypoint " << k;
    EXPECT_TRUE(turned_right);
    EXPECT_TRUE(turned_back) << "faces down the leg that runs back toward -Z";
    // The straight legs already add up to slightly more than three times the first, because the
    // middle one also climbs 5 m; a curve through the same points cannot be shorter.
    EXPECT_GT(m.path_length(), 3 * glm::length(pts[1] - pts[0]));
    EXPECT_EQ(ended, 1);
}

TEST_F(PathMoverTest, LoopAndPingPongNeverEnd) {
    // Ping-pong on 0 -> 100: after 140 m it is 40 m on the way back, facing back.
    {
        auto& m = mover({{0, 0, 0}, {0, 0, 100}}, PathLoop::PingPong);
        m.start_moving();
        frames(140);
        EXPECT_NEAR(m.transform().position().z, 60, 0.5);
        EXPECT_NEAR(m.transform().forward().z, -1, 1e-3);
        // 340 m in all: back at the start at 200 m and at the far end again at 300 m, so both
        // turning points are passed without an end notice.
        frames(200);
        EXPECT_TRUE(m.moving());
        EXPECT_EQ(ended, 0);
        engine.destroy(m.game_object());
    }
    // A loop closes the curve back to its first waypoint and goes round again.
    auto& m = mover({{0, 0, 0}, {50, 0, 50}, {0, 0, 100}, {-50, 0, 50}}, PathLoop::Loop);
    m.start_moving();
    frames(1);
    float lap = m.path_length();
    // The four sides of the square are about 70.7 m each, 283 m together; without the closing leg
    // the straight sides would give only 212 m.
    EXPECT_GT(lap, 280);
    float closest = 1e9f;
    for (int i = 0; i < static_cast<int>(lap / 1.0f) + 20; ++i) {
        frames(1);
        // The first sample in this loop is already about 2 m along, so the start of the first lap
        // is not counted; travelled() gets under 1.5 only by starting over on a new lap.
        if (m.travelled() < 1.5f) closest = std::min(closest, glm::length(m.transform().position()));
    }
    EXPECT_LT(closest, 1.5f) << "back at the start after a lap";
    EXPECT_TRUE(m.moving());
    EXPECT_EQ(ended, 0);
}

TEST_F(PathMoverTest, StopHoldsThePlaceAndStartGoesOnFromIt) {
    auto& m = mover({{0, 0, 0}, {0, 0, 100}}, PathLoop::None);
    m.start_moving();
    frames(20);
    m.stop();
    float z = m.transform().position().z;
    frames(20);
    EXPECT_FLOAT_EQ(m.transform().position().z, z);
    m.start_moving();
    frames(10);
    // Going on from about 20 m gives about 30 m; a restart from the first waypoint would give 10
    // m.
    EXPECT_NEAR(m.transform().position().z, z + 10, 0.2);
    EXPECT_EQ(ended, 0);
}

TEST_F(PathMoverTest, TooFewWaypointsLogsAndStaysPut) {
    auto& m = mover({{5, 0, 0}}, PathLoop::None);
    m.waypoints.push_back(Ref<GameObject>{});  // a reference to nothing counts as no waypoint
    LogCapture log;
    m.start_moving();
    frames(10);
    EXPECT_FALSE(m.moving());
    EXPECT_TRUE(log.contains_part("needs two waypoints, has 1"));
    // The mover was created at the origin and its one waypoint is at x = 5, so this also shows
    // that it was not moved onto that waypoint.
    EXPECT_EQ(m.transform().position(), Vec3(0, 0, 0));
}

}  // namespace
}  // namespace sky::test
