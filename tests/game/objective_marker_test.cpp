// Where the objective marker's edge arrow stands for an objective off screen or behind the camera.
#include <gtest/gtest.h>

#include "game/objective_marker.h"

namespace sky::test {
namespace {

TEST(ObjectiveEdgeArrow, StandsOnTheEdgeTowardTheObjective) {
    const Vec2 size(1280, 720);
    const float margin = 100;
    struct Case {
        const char* name;
        Vec3 screen;
        bool edge;
        Vec2 at;
        int head;
    };
    // The centre is (640, 360) and y grows downward. With the margin the arrow keeps to x 100 to
    // 1180 and y 100 to 620. For (-1000, 400) the offset (-1640, 40) is scaled by 540 / 1640 to
    // reach the left edge, giving y about 373. Heads 0 to 3 mean right, up, left and down.
    const Case cases[] = {
        {"in view", {640, 300, 50}, false, {}, 0},
        {"far right, level", {3000, 360, 50}, true, {1180, 360}, 0},
        {"above", {640, -2000, 50}, true, {640, 100}, 1},
        {"left and a little low", {-1000, 400, 50}, true, {100, 360 + 40 * 540.0f / 1640}, 2},
        {"behind on the left: mirrored to the right", {200, 360, -30}, true, {1180, 360}, 0},
        {"straight behind: down, toward the tail", {640, 360, -30}, true, {640, 620}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects -1, so an output that was not written fails the comparison.
        Vec2 at(-1, -1);
        int head = -1;
        ASSERT_EQ(game::edge_point(c.screen, size, margin, at, head), c.edge);
        if (!c.edge) continue;
        EXPECT_NEAR(at.x, c.at.x, 0.5);
        EXPECT_NEAR(at.y, c.at.y, 0.5);
        EXPECT_EQ(head, c.head);
    }
}

}  // namespace
}  // namespace sky::test
