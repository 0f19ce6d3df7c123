// The checkpoint route and the arrow that points along it.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "missions/checkpoint_controller.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

using missions::Checkpoint;
using missions::CheckpointController;
using missions::LookAtTargetController;

// Runs whole engine frames over objects built in code, so the route and the arrow act through
// their normal updates. The destructor body clears the scene while the engine is still alive,
// since members are destroyed only after it.
class Checkpoints : public ::testing::Test {
protected:
    ~Checkpoints() override { engine.clear_scene(); }
    void frames(int n, double seconds = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.frame(seconds);
    }
    // Declared before the engine, whose initializer reads dir.path(). Destruction runs in reverse,
    // so the directory outlives the engine.
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
};

TEST_F(Checkpoints, ARouteOfThreeShowsOneAtATimeAndHidesTheArrowAtTheEnd) {
    GameObject& route = engine.create_object("Route");
    auto& controller = route.add_component<CheckpointController>();
    GameObject& arrow = engine.create_object("Arrow");
    controller.Arrow = &arrow.add_component<LookAtTargetController>();
    controller.Arrow->smooth = false;
    std::vector<Checkpoint*> cps;
    // The checkpoints stand at x = 100, 200 and 300 and start out active: hiding the later two is
    // left to the controller's first frame.
    for (int i = 0; i < 3; ++i) {
        GameObject& o = engine.create_object("CheckPoint" + std::to_string(i));
        o.transform().set_position({100.0f * (i + 1), 0, 0});
        o.add_component<BoxCollider>().set_is_trigger(true);
        cps.push_back(&o.add_component<Checkpoint>());
        controller.CheckpointsList.push_back(cps.back());
    }
    frames(1);
    // One digit per checkpoint in route order: "010" means that the second alone is active.
    auto showing = [&] {
        std::string s;
        for (auto* c : cps) s += c->game_object().active_self() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(showing(), "100");
    EXPECT_EQ(controller.CurrentCheckpoint.get(), cps[0]);
    EXPECT_EQ(controller.Arrow->Target.get(), &cps[0]->game_object());

    Collider& flyer = engine.create_object("Flyer").add_component<BoxCollider>();
    LogCapture log;
    cps[0]->on_trigger_enter(flyer);
    EXPECT_TRUE(log.contains_part("Activate"));
    EXPECT_EQ(showing(), "100") << "told at the end of the frame, so the flyer hears of it too";
    frames(1);
    EXPECT_EQ(showing(), "010");
    EXPECT_EQ(controller.CheckpointId, 1);
    EXPECT_EQ(controller.Arrow->Target.get(), &cps[1]->game_object());
    // The target changed at the end of the previous frame, so the arrow needs one more to turn.
    // With smooth off, that single frame is enough.
    frames(1);
    EXPECT_NEAR(arrow.transform().forward().x, 1, 1e-4) << "the arrow turns to the second";

    cps[0]->on_trigger_enter(flyer);  // a passed checkpoint no longer counts
    frames(1);
    EXPECT_EQ(controller.CheckpointId, 1);

    // The helicopter hides the trigger it flies into: that is a pass as well.
    cps[1]->game_object().set_active(false);
    // No frame runs before this check: hiding the current checkpoint moves the route on at once,
    // while a trigger pass waits for the end of the frame.
    EXPECT_EQ(showing(), "001");
    cps[2]->on_trigger_enter(flyer);
    frames(1);
    EXPECT_EQ(showing(), "000");
    EXPECT_FALSE(arrow.active_self());
    EXPECT_EQ(controller.CurrentCheckpoint.get(), cps[2]) << "keeps pointing at the last";
    EXPECT_EQ(cps[2]->CheckpointActivated.count(), 0u);

    // A controller gone before its checkpoint leaves nothing behind to call.
    controller.CheckpointId = 0;
    // Going back to the first checkpoint by hand gives the controller a live tie to it, which
    // destroying the route must undo.
    controller.SetCurrentCheckpoint(cps[0]);
    engine.destroy(route);
    frames(1);
    EXPECT_EQ(cps[0]->CheckpointActivated.count(), 0u);
}

TEST_F(Checkpoints, AnEmptyRouteStaysInert) {
    GameObject& route = engine.create_object("Route");
    auto& controller = route.add_component<CheckpointController>();
    GameObject& arrow = engine.create_object("Arrow");
    controller.Arrow = &arrow.add_component<LookAtTargetController>();
    // With no checkpoints the arrow stays visible and without a target, unlike at the end of a
    // finished route, where it is hidden.
    frames(2);
    EXPECT_FALSE(controller.CurrentCheckpoint);
    EXPECT_TRUE(arrow.active_self());
    EXPECT_FALSE(controller.Arrow->Target);
}

TEST_F(Checkpoints, TheArrowFacesAtOnceOrClosesTheAngleByDampingTimesFrameTime) {
    GameObject& target = engine.create_object("Target");
    target.transform().set_position({0, 0, 50});
    GameObject& a = engine.create_object("Arrow");
    a.transform().set_position({0, 0, 0});
    a.transform().set_rotation(quat_from_euler({0, 90, 0}));  // facing +X, 90 degrees off
    auto& look = a.add_component<LookAtTargetController>();

    frames(1);
    EXPECT_NEAR(a.transform().euler_angles().y, 90, 1e-3) << "no target, no turn";

    look.Target = &target;
    Quat want = quat_look_rotation({0, 0, 1});
    frames(1);  // smooth, damping 6, 1/60 s: a tenth of the angle
    EXPECT_NEAR(quat_angle_between(a.transform().rotation(), want), 81, 0.05);
    frames(1);
    // The tenth is taken from the angle still left, not from the first 90 degrees: 81 * 0.9 =
    // 72.9.
    EXPECT_NEAR(quat_angle_between(a.transform().rotation(), want), 72.9, 0.05);
    // A frame longer than 1/damping lands on the target instead of swinging past it.
    frames(1, 0.5);
    // Damping 6 times 0.5 s gives 3, which would be three times the remaining angle; the share is
    // capped at 1.
    EXPECT_NEAR(quat_angle_between(a.transform().rotation(), want), 0, 0.05);

    look.smooth = false;
    target.transform().set_position({-30, 40, 0});
    frames(1);
    // The target is 50 m away, so the expected direction is (-0.6, 0.8, 0): a steep climb, which
    // would show up any roll in the right vector.
    Vec3 to = glm::normalize(Vec3(-30, 40, 0));
    EXPECT_NEAR(glm::dot(a.transform().forward(), to), 1, 1e-5);
    EXPECT_NEAR(a.transform().right().y, 0, 1e-5) << "kept upright with the world's up";
}

}  // namespace
}  // namespace sky::test
