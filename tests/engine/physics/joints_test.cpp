// Hinge joints: cargo on a hook keeps its place relative to the hook, swings, and falls free
// once released.
#include "engine/physics/hinge_joint.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sky::physics_test {
namespace {

class Joints : public PhysicsTest {
protected:
    // A kinematic hook at (0, 10, 0) and a cargo box 2 m to its right, hinged at the hook's
    // centre about Z, so it swings down in the XY plane.
    void hang_cargo() {
        hook = &body_box("Hook", Vec3(0, 10, 0), Vec3(0.2f));
        hook->set_is_kinematic(true);
        cargo = &body_box("Cargo", Vec3(2, 10, 0), Vec3(0.5f));
        joint = &cargo->game_object().add_component<HingeJoint>();
        joint->set_axis(Vec3(0, 0, 1));
        joint->set_anchor(Vec3(-2, 0, 0));
        joint->set_connected_body(hook);
    }
    float distance() const { return glm::length(cargo->position() - hook->position()); }

    Rigidbody* hook = nullptr;
    Rigidbody* cargo = nullptr;
    HingeJoint* joint = nullptr;
};

TEST_F(Joints, CargoKeepsItsDistanceFromAMovingHookAndSwingsAboutTheAxis) {
    hang_cargo();
    EXPECT_TRUE(joint->is_connected());
    float lowest = 10;
    for (int i = 0; i < 150; ++i) {
        hook->transform().set_position(hook->position() + Vec3(0.04f, 0, 0));  // 2 m/s to the right
        steps(1);
        ASSERT_NEAR(distance(), 2, 0.05f) << "step " << i;
        ASSERT_NEAR(cargo->position().z, 0, 1e-3f) << "step " << i;
        lowest = std::min(lowest, cargo->position().y);
    }
    EXPECT_LT(lowest, 8.1f);  // swung down to hang below the hook
    // It turned about Z only, and kept facing the hook as it swung.
    Vec3 to_hook = glm::normalize(hook->position() - cargo->position());
    Vec3 left = cargo->transform().rotation() * Vec3(-1, 0, 0);
    EXPECT_GT(glm::dot(to_hook, left), 0.99f);
}

// A hook and its cargo put 500 m away together: a kinematic body turns a move of its transform
// into speed, which the hinge hands on to the cargo; a jump gives it none.
TEST_F(Joints, AHookThatJumpsWithItsCargoGivesItNoSpeed) {
    for (bool jump : {true, false}) {
        SCOPED_TRACE(jump ? "jump_to" : "set_position");
        hang_cargo();
        steps(30);
        const Vec3 away(500, 0, 0);
        const Vec3 cargo_at = cargo->position() + away;
        const Vec3 swinging = cargo->velocity();
        if (jump) hook->jump_to(hook->position() + away);
        else hook->set_position(hook->position() + away);
        cargo->set_position(cargo_at);
        steps(1);
        if (jump) {
            EXPECT_LT(glm::length(cargo->velocity() - swinging), 1.0f) << "it swings on as it did";
            EXPECT_NEAR(distance(), 2, 0.05f);
        } else {
            EXPECT_GT(glm::length(cargo->velocity()), 1000.0f) << "a move: the hook swept the cargo along";
        }
        engine.destroy(hook->game_object());
        engine.destroy(cargo->game_object());
        steps(1);
    }
}

TEST_F(Joints, DestroyedOrDisconnectedJointsLetTheBodyFallFree) {
    enum class Release { destroy_joint, disconnect, destroy_hook };
    for (Release how : {Release::destroy_joint, Release::disconnect, Release::destroy_hook}) {
        SCOPED_TRACE(static_cast<int>(how));
        hang_cargo();
        steps(30);
        switch (how) {
            case Release::destroy_joint: engine.destroy(*joint); break;
            case Release::disconnect: joint->set_connected_body(nullptr); break;
            case Release::destroy_hook: engine.destroy(hook->game_object()); break;
        }
        steps(1);
        if (how == Release::disconnect) {
            EXPECT_FALSE(joint->is_connected());
        }
        Vec3 v0 = cargo->velocity();
        steps(10);
        EXPECT_NEAR(cargo->velocity().y - v0.y, -9.81f * 0.2f, 1e-3f);
        EXPECT_NEAR(cargo->velocity().x, v0.x, 1e-4f);
        engine.destroy_immediate(cargo->game_object());
        if (how != Release::destroy_hook) engine.destroy_immediate(hook->game_object());
    }
}

TEST_F(Joints, AJointBringsItsOwnBodyWhenTheObjectHasNone) {
    Rigidbody& hook = body_box("Hook", Vec3(0, 5, 0), Vec3(0.2f));
    hook.set_is_kinematic(true);
    GameObject& crate = static_box("Crate", Vec3(0, 4, 0), Vec3(0.5f));
    auto& joint = crate.add_component<HingeJoint>();
    ASSERT_NE(crate.get_component<Rigidbody>(), nullptr);
    joint.set_connected_body(&hook);
    steps(50);
    EXPECT_TRUE(joint.is_connected());
    EXPECT_NEAR(crate.transform().position().y, 4, 0.02f);  // held up, not fallen
}

}  // namespace
}  // namespace sky::physics_test
