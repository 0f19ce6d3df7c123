// The chase camera's viewpoint rule: a wall between the helicopter and the camera pulls the
// camera in front of it; with the wall gone the camera is back at its place on the rig.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "helicopter/chase_camera_clearance.h"
#include "helicopter/follow_target_camera.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

TEST(ChaseCameraClearance, AWallInTheWayPullsTheCameraInFrontOfIt) {
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
    GameObject& heli = engine.create_object("Heli");
    heli.transform().set_position({0, 10, 0});
    GameObject& rig = engine.create_object("Rig");
    rig.transform().set_position({0, 10, 0});
    rig.add_component<helicopter::FollowTargetCamera>().AssignTarget(&heli);
    GameObject& camera = engine.create_object("ChaseCamera", &rig);
    camera.transform().set_local_position({0, 1, -15});
    camera.add_component<helicopter::ChaseCameraClearance>();
    engine.frame(1.0 / 60);
    EXPECT_NEAR(camera.transform().position().z, -15, 0.05) << "nothing in the way";

    GameObject& wall = engine.create_object("Wall");
    wall.transform().set_position({0, 10, -8});
    wall.add_component<BoxCollider>().set_size({30, 30, 2});
    engine.frame(1.0 / 60);
    EXPECT_NEAR(camera.transform().position().z, -7 + 0.6f, 0.05) << "in front of the wall's near face";
    EXPECT_NEAR(camera.transform().position().y, 11, 0.05);

    engine.destroy(wall);
    engine.frame(1.0 / 60);
    engine.frame(1.0 / 60);
    EXPECT_NEAR(camera.transform().position().z, -15, 0.05) << "back on the rig";
    EXPECT_NEAR(camera.transform().local_position().z, -15, 1e-4);
    engine.clear_scene();
}

}  // namespace
}  // namespace sky::test
