// Rigid bodies and their transforms: teleports, locks, kinematic bodies, reparenting, mass
// distribution, sleep and interpolation.
#include "engine/physics/capsule_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sky::physics_test {
namespace {

using Bodies = PhysicsTest;
// Length of one fixed step in seconds, used to work out expected moves: 5 m/s gives 0.1 m a step.
constexpr float dt = 0.02f;

// Checks each axis on its own, so a failure names the one that is off.
void expect_vec_near(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

TEST_F(Bodies, SettingTheTransformTeleportsAndKeepsTheVelocity) {
    struct Case {
        const char* name;
        void (*move)(GameObject&);
        // World position right after the move, before the next step adds its 0.1 m.
        Vec3 expected_after_move;
    };
    // In the last row the body has already drifted 0.1 m from its parent when the parent goes from
    // x = 10 to -10. That puts it at -9.9, and the next step takes it to -9.8.
    const Case cases[] = {
        {"world position", [](GameObject& o) { o.transform().set_position(Vec3(50, 20, 0)); }, Vec3(50, 20, 0)},
        {"local position under a parent", [](GameObject& o) { o.transform().set_local_position(Vec3(1, 2, 3)); },
         Vec3(11, 2, 3)},
        {"the parent moved", [](GameObject& o) { o.parent()->transform().set_position(Vec3(-10, 0, 0)); },
         Vec3(-10 + 0.1f, 10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& base = engine.create_object("Base");
        base.transform().set_position(Vec3(10, 0, 0));
        GameObject& o = engine.create_object("Body", &base);
        // A world position: under a parent at x = 10 it gives a local x of 0.
        o.transform().set_position(Vec3(10, 10, 0));
        o.add_component<SphereCollider>();
        auto& rb = o.add_component<Rigidbody>();
        rb.set_use_gravity(false);
        rb.set_velocity(Vec3(5, 0, 0));
        steps(1);
        c.move(o);
        // Read before any step as well as after one, so neither the move itself nor the step that
        // picks it up may turn the jump into speed.
        EXPECT_EQ(rb.velocity(), Vec3(5, 0, 0));
        steps(1);
        expect_vec_near(o.transform().position(), c.expected_after_move + Vec3(5 * dt, 0, 0), 1e-4f);
        EXPECT_EQ(rb.velocity(), Vec3(5, 0, 0));
        engine.destroy_immediate(base);
    }
}

TEST_F(Bodies, LockedAxesStayStillUnderForcesTorquesAndVelocity) {
    using C = RigidbodyConstraints;
    struct Case {
        const char* name;
        C locks;
        Vec3 free_linear;   // 1 where the body may move
        Vec3 free_angular;  // 1 where it may turn
    };
    const Case cases[] = {
        {"nothing", C::None, Vec3(1), Vec3(1)},
        {"position", C::FreezePosition, Vec3(0), Vec3(1)},
        {"rotation", C::FreezeRotation, Vec3(1), Vec3(0)},
        {"y and rotation x, z", C::FreezePositionY | C::FreezeRotationX | C::FreezeRotationZ, Vec3(1, 0, 1),
         Vec3(0, 1, 0)},
        {"everything", C::FreezeAll, Vec3(0), Vec3(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three different side lengths give a different inertia about each axis, so a lock is not
        // tested only on a symmetric body.
        Rigidbody& rb = body_box("Box", Vec3(0, 10, 0), Vec3(1, 2, 3), 1, true);
        // Without drag, the spin on the free axes is not damped away before the check.
        rb.set_angular_drag(0);
        rb.set_constraints(c.locks);
        EXPECT_EQ(rb.constraints(), c.locks);
        Vec3 p0 = rb.position();
        rb.set_velocity(Vec3(1, 2, 3));
        rb.set_angular_velocity(Vec3(0.5f, 0.5f, 0.5f));
        // Starting velocities and repeated pushes act together, so a lock must hold against both.
        for (int i = 0; i < 20; ++i) {
            rb.add_force(Vec3(10, 10, 10));
            rb.add_torque(Vec3(1, 2, 3));
            steps(1);
        }
        Vec3 moved = rb.position() - p0;
        Vec3 w = rb.angular_velocity();
        for (int axis = 0; axis < 3; ++axis) {
            // A locked axis must read exactly 0, with no tolerance, because even a tiny drift
            // would add up over a long run. A free axis has to move clearly: 1 m/s along X for 20
            // steps is already 0.4 m.
            if (c.free_linear[axis] == 0) EXPECT_EQ(moved[axis], 0) << "axis " << axis;
            else EXPECT_GT(std::fabs(moved[axis]), 0.1f) << "axis " << axis;
            if (c.free_angular[axis] == 0) EXPECT_EQ(w[axis], 0) << "axis " << axis;
            else EXPECT_GT(std::fabs(w[axis]), 0.1f) << "axis " << axis;
        }
        if (c.free_angular == Vec3(0)) {
            // With every turn locked, the rotation must stay exactly as it began, without rounding
            // from repeated updates.
            EXPECT_EQ(rb.rotation(), quat_identity());
        }
        engine.destroy_immediate(rb.game_object());
    }
}

TEST_F(Bodies, KinematicBodiesFollowTheirTransformPushAndFallOnceDynamic) {
    ground();
    Rigidbody& pusher = body_box("Pusher", Vec3(-3, 1, 0), Vec3(2));
    pusher.set_is_kinematic(true);
    Rigidbody& crate = body_box("Crate", Vec3(0, 0.5f, 0), Vec3(1));
    steps(150);  // the crate has settled and is asleep
    // A precondition for the push: the crate must really be asleep, so that the pusher has to wake
    // it.
    ASSERT_TRUE(crate.is_sleeping());
    EXPECT_EQ(pusher.position(), Vec3(-3, 1, 0));  // gravity does not move a kinematic body

    for (int i = 0; i < 50; ++i) {
        pusher.transform().set_position(pusher.position() + Vec3(0.05f, 0, 0));  // 2.5 m/s
        steps(1);
    }
    // 50 moves of 0.05 m from x = -3 end at -0.5; the crate's resistance does not hold a kinematic
    // body back.
    EXPECT_NEAR(pusher.position().x, -0.5f, 1e-4f);
    // The pusher's front face ends at -0.5 + 1 = 0.5 and the crate is 0.5 from centre to side, so
    // its centre should be near 1.0 or beyond. The limit of 0.9 leaves room for some overlap.
    EXPECT_GT(crate.position().x, 0.9f);  // pushed ahead of it

    pusher.set_is_kinematic(false);
    pusher.transform().set_position(Vec3(10, 5, 0));
    steps(10);
    // Ten steps are 0.2 s, in which gravity adds about 1.96 m/s downward.
    EXPECT_LT(pusher.velocity().y, -1.5f);
    EXPECT_LT(pusher.position().y, 5);
}

TEST_F(Bodies, ReparentingKeepsABodySimulatingWhereItIs) {
    Rigidbody& rb = body_sphere("Ball", Vec3(0, 50, 0));
    GameObject& carrier = engine.create_object("Carrier");
    carrier.transform().set_position(Vec3(5, 5, 5));
    // With the carrier both shifted and turned, a mix-up of local and world poses would show in
    // the checks below.
    carrier.transform().set_rotation(quat_from_euler(Vec3(0, 30, 0)));
    steps(10);
    Vec3 before = rb.position();
    Vec3 v = rb.velocity();
    rb.transform().set_parent(&carrier.transform());
    // Changing parents leaves the world pose alone; only the local pose changes.
    expect_vec_near(rb.position(), before, 1e-4f);
    steps(1);
    // Exactly one step of gravity, about 0.196 m/s, is added to the old speed, so the body was not
    // restarted by the change of parent.
    EXPECT_NEAR(rb.velocity().y, v.y - 9.81f * dt, 1e-4f);
    // The position advances with the velocity as it is after the step, so the new velocity is used
    // here and not v.
    expect_vec_near(rb.position(), before + rb.velocity() * dt, 1e-3f);

    // A static collider moved under a body becomes part of it.
    GameObject& wing = static_box("Wing", Vec3(40, 0, 0), Vec3(1));
    EXPECT_EQ(wing.get_component<Collider>()->attached_rigidbody(), nullptr);
    wing.transform().set_parent(&rb.transform(), false);
    // The link to the body is there at once, before any step runs.
    EXPECT_EQ(wing.get_component<Collider>()->attached_rigidbody(), &rb);
    steps(1);
    // Taken after a step has passed, so the comparison below measures falling and not the jump
    // caused by reparenting.
    Vec3 wing_before = wing.transform().position();
    steps(5);
    EXPECT_LT(wing.transform().position().y, wing_before.y);  // it falls with its body
}

TEST_F(Bodies, MassDistributionComesFromTheColliders) {
    GameObject& o = engine.create_object("Dumbbell");
    o.transform().set_position(Vec3(0, 10, 0));
    auto& rb = o.add_component<Rigidbody>();
    // Mass is shared out by volume: two equal cubes get 2 kg each.
    rb.set_mass(4);
    rb.set_use_gravity(false);
    // Two unit cubes 2 m apart along X, the heavier (bigger) one on the right.
    static_box("Left", Vec3(-1, 10, 0), Vec3(1), &o);
    GameObject& right = static_box("Right", Vec3(1, 10, 0), Vec3(1), &o);
    EXPECT_NEAR(rb.center_of_mass().x, 0, 1e-5f);
    // About Y: each cube m/6 about its own centre plus m·d² (2 kg at 1 m).
    EXPECT_NEAR(rb.inertia_tensor().y, 2 * (2.0f / 6.0f) + 2 * 2 * 1.0f, 1e-4f);
    // Both centres lie on the X axis, so the distance term drops out and only the cubes' own 2/3
    // remains, against 4 2/3 about Y.
    EXPECT_NEAR(rb.inertia_tensor().x, 2 * (2.0f / 6.0f), 1e-4f);
    right.get_component<BoxCollider>()->set_size(Vec3(2, 1, 1));  // now 2/3 of the volume
    steps(1);
    // The volumes are now 1 and 2, so the centre moves to (-1 + 2) / 3 = 1/3, toward the bigger
    // box.
    EXPECT_NEAR(rb.center_of_mass().x, (-1 + 2 * 1) / 3.0f, 1e-5f);
    // A push through the centre of mass moves without turning.
    rb.add_force_at_position(Vec3(0, 0, 30), rb.world_center_of_mass(), ForceMode::Impulse);
    steps(1);
    // An impulse of 30 on 4 kg gives 7.5 m/s.
    expect_vec_near(rb.velocity(), Vec3(0, 0, 7.5f), 1e-5f);
    expect_vec_near(rb.angular_velocity(), Vec3(0), 1e-6f);
    // A centre set by hand replaces the computed one until the reset below, which works it out
    // from the colliders again.
    rb.set_center_of_mass(Vec3(0, 0, 0));
    EXPECT_EQ(rb.center_of_mass(), Vec3(0));
    rb.reset_center_of_mass();
    EXPECT_NEAR(rb.center_of_mass().x, 1 / 3.0f, 1e-5f);
}

TEST_F(Bodies, BodiesSleepWhenStillAndWakeWhenAsked) {
    ground();
    Rigidbody& rb = body_box("Crate", Vec3(0, 0.5f, 0), Vec3(1));
    steps(10);
    // 0.2 s of rest is too short to fall asleep; the 3 s that follow are enough.
    EXPECT_FALSE(rb.is_sleeping());
    steps(150);
    EXPECT_TRUE(rb.is_sleeping());
    rb.wake_up();
    EXPECT_FALSE(rb.is_sleeping());
    rb.sleep();
    EXPECT_TRUE(rb.is_sleeping());
    // A body put to sleep by hand stays asleep while nothing disturbs it.
    steps(5);
    EXPECT_TRUE(rb.is_sleeping());
    rb.add_force(Vec3(0, 500, 0));
    // The force wakes the body in the call itself, and the next step still applies it: the crate
    // moves upward.
    EXPECT_FALSE(rb.is_sleeping());
    steps(1);
    EXPECT_GT(rb.velocity().y, 0);
}

TEST_F(Bodies, InterpolationKeepsThePreviousAndTheCurrentPose) {
    Rigidbody& rb = body_sphere("Ball", Vec3(0, 10, 0), 0.5f, 1, false);
    rb.set_interpolate(true);
    rb.set_velocity(Vec3(10, 0, 0));
    rb.set_angular_velocity(Vec3(0, 2, 0));
    steps(3);
    Vec3 now = rb.position();
    // At 10 m/s the previous pose lies one step, 0.2 m, behind, and the halfway pose 0.1 m.
    expect_vec_near(rb.previous_position(), now - Vec3(10 * dt, 0, 0), 1e-4f);
    expect_vec_near(rb.interpolated_position(0.5f), now - Vec3(5 * dt, 0, 0), 1e-4f);
    // A fraction of 1 must give the current pose exactly, not a rounded blend.
    EXPECT_EQ(rb.interpolated_position(1), now);
    // 2 rad/s for one step is 0.04 rad, about 2.3 degrees.
    EXPECT_NEAR(quat_angle_between(rb.previous_rotation(), rb.rotation()), glm::degrees(2 * dt), 1e-2f);
    // Stopped, it stays put between steps.
    rb.set_velocity(Vec3(0));
    rb.set_angular_velocity(Vec3(0));
    steps(1);
    steps(1);
    // The previous pose has to keep up even when the body is still. Left at the last moving pose,
    // it would make a resting body appear to shift between steps.
    EXPECT_EQ(rb.previous_position(), rb.position());
}

TEST_F(Bodies, CapsuleStandsOnItsEndAtHalfItsHeight) {
    ground();
    GameObject& o = engine.create_object("Pillar");
    o.transform().set_position(Vec3(0, 3, 0));
    auto& capsule = o.add_component<CapsuleCollider>();
    capsule.set_radius(0.25f);
    capsule.set_height(2);
    auto& rb = o.add_component<Rigidbody>();
    // Keeps the capsule from tipping over, so its height depends only on its shape.
    rb.set_freeze_rotation(true);
    steps(150);
    // The height of 2 includes the rounded ends, so the centre rests 1 m above the ground.
    EXPECT_NEAR(o.transform().position().y, 1, 0.02f);
    // Turned onto its side while at rest, the capsule has lost its support and must drop until its
    // centre is one radius, 0.25 m, above the ground. A body that ignored the new shape would stay
    // at 1.
    capsule.set_direction(CapsuleDirection::X);
    steps(100);
    EXPECT_NEAR(o.transform().position().y, 0.25f, 0.02f);
}

}  // namespace
}  // namespace sky::physics_test
