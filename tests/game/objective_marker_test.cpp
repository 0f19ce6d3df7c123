// Where the objective marker's edge arrow stands for an objective off screen or behind the camera.
#include <vector>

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

// The marker and the arrow keep out of the HUD's panels: over one, they slide toward the centre
// just past its edge; clear of all, they stay where they are.
TEST(ObjectiveEdgeArrow, KeepsOutOfThePanelsTowardTheCentre) {
    const Vec2 centre(640, 360), half(20, 20);
    const std::vector<UiRect> panels = {{{1000, 520}, {1280, 720}},   // the hold buttons, lower right
                                        {{0, 440}, {280, 720}},       // the joystick, lower left
                                        {{1060, 100}, {1260, 290}}};  // the minimap
    struct Case {
        const char* name;
        Vec2 at, expected;
    };
    const Case cases[] = {
        {"clear of every panel", {900, 200}, {900, 200}},
        {"under the hold buttons", {1200, 600}, {0, 0}},
        {"under the joystick", {100, 650}, {0, 0}},
        {"under the minimap", {1200, 200}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 p = game::clear_of(c.at, centre, half, panels);
        for (const UiRect& r : panels) {
            const bool overlaps = p.x + half.x > r.min.x && p.x - half.x < r.max.x && p.y + half.y > r.min.y &&
                                  p.y - half.y < r.max.y;
            EXPECT_FALSE(overlaps) << "at " << p.x << ", " << p.y;
        }
        if (c.expected != Vec2(0, 0)) {
            EXPECT_EQ(p, c.expected);
            continue;
        }
        // On the line to the centre, and no further along it than needed (one step of 1/64).
        const Vec2 d = centre - c.at;
        const float t = glm::dot(p - c.at, d) / glm::dot(d, d);
        EXPECT_NEAR(glm::length(c.at + d * t - p), 0.0f, 0.01f);
        EXPECT_GT(t, 0.0f);
        const Vec2 before = c.at + d * (t - 1.0f / 64);
        bool covered = false;
        for (const UiRect& r : panels)
            covered |= before.x + half.x > r.min.x && before.x - half.x < r.max.x && before.y + half.y > r.min.y &&
                       before.y - half.y < r.max.y;
        EXPECT_TRUE(covered) << "one step back is still under a panel";
    }
    EXPECT_EQ(game::clear_of({640, 700}, {640, 700}, half, {{{0, 0}, {1280, 720}}}), Vec2(640, 700)) << "nowhere clear";
}

}  // namespace
}  // namespace sky::test
