// Physics components come from scene files by their declared field names.
#include "engine/physics/capsule_collider.h"
#include "engine/physics/hinge_joint.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sky::physics_test {
namespace {

using FromContent = PhysicsTest;

TEST_F(FromContent, SceneFileBuildsBodiesCollidersTriggersAndJoints) {
    // The ground's top is at y = 0, so the 1 m crate comes to rest at 0.5. The sensor, a sphere of
    // radius 0.6 at the crate's centre, reaches 0.1 m below the crate's bottom. The sign's anchor
    // is 1 m above the sign, at (5, 5, 0), which is the post's origin, so the sign starts out
    // hanging straight down.
    auto file = test::write_file(dir / "scene.json", R"({
      "objects": [
        {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [50, 1, 50]}}]},
        {"name": "Crate", "position": [0, 3, 0],
         "components": [
           {"type": "Rigidbody", "fields": {"mass": 2, "drag": 0.5, "angular_drag": 0.1, "use_gravity": true,
                                            "is_kinematic": false, "interpolate": true, "detect_collisions": true,
                                            "freeze_position_x": true, "freeze_rotation_y": true,
                                            "solver_iterations": 4, "solver_velocity_iterations": 2}},
           {"type": "BoxCollider", "fields": {"size": [1, 1, 1], "center": [0, 0, 0], "is_trigger": false}},
           {"type": "PhysicsProbe"}
         ],
         "children": [
           {"name": "Sensor", "components": [
             {"type": "SphereCollider", "fields": {"radius": 0.6, "is_trigger": true}}]}
         ]},
        {"name": "Post", "position": [5, 5, 0],
         "components": [
           {"type": "Rigidbody", "fields": {"is_kinematic": true}},
           {"type": "CapsuleCollider", "fields": {"radius": 0.1, "height": 1, "direction": "Z"}}
         ]},
        {"name": "Sign", "position": [5, 4, 0],
         "components": [
           {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.1]}},
           {"type": "HingeJoint", "fields": {"connected_body": "/Post", "anchor": [0, 1, 0], "axis": [0, 0, 1]}}
         ]}
      ]
    })");
    ASSERT_TRUE(engine.load_scene_now(file));
    auto& crate = *engine.find("/Crate")->get_component<Rigidbody>();
    EXPECT_FLOAT_EQ(crate.mass(), 2);
    EXPECT_FLOAT_EQ(crate.drag(), 0.5f);
    EXPECT_TRUE(crate.interpolate());
    // Each freeze flag in the file sets one constraint. Comparing the whole value also shows that
    // the flags left out stay clear.
    EXPECT_EQ(crate.constraints(), RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY);
    EXPECT_EQ(crate.solver_iterations(), 4);
    EXPECT_EQ(engine.find("/Post")->get_component<CapsuleCollider>()->direction(), CapsuleDirection::Z);

    steps(150);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.02f);
    auto& on_crate = *engine.find("/Crate")->get_component<PhysicsProbe>();
    EXPECT_EQ(on_crate.count("collision_enter", "Ground"), 1);
    EXPECT_EQ(on_crate.count("trigger_enter", "Ground"), 1);  // its sensor reached the ground
    auto* joint = engine.find("/Sign")->get_component<HingeJoint>();
    // The file gives Sign no Rigidbody, so the joint has to bring one, and connected_body has to
    // be resolved from the path "/Post".
    EXPECT_TRUE(joint->is_connected());
    // Without a working joint the sign would fall; hung straight below a kinematic post, it has no
    // reason to move.
    EXPECT_NEAR(engine.find("/Sign")->transform().position().y, 4, 0.02f);
    // Neither the load nor the steps may log anything.
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace sky::physics_test
