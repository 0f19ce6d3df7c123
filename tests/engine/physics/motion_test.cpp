// Forces, torques, gravity, drag and explosions: the velocity changes the game's tuning numbers
// rely on.
#include <cmath>

#include "engine/core/math.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sky::physics_test {
namespace {

// The expected values below are worked out with this step, so it has to equal Clock::fixed_step,
// the length steps() passes to each frame.
constexpr float dt = 0.02f;

void expect_vec_near(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Turned 90° about Y, a body's axes map (x, y, z) to (z, y, -x) in the world.
Vec3 yaw90(const Vec3& v) { return Vec3(v.z, v.y, -v.x); }

class Motion : public PhysicsTest {
protected:
    // A 1 x 2 x 3 box of mass 2, floating (no gravity, no drag), turned 90° about Y.
    Rigidbody& floating_box() {
        Rigidbody& rb = body_box("Box", Vec3(0, 10, 0), Vec3(1, 2, 3), 2.0f, false);
        // body_box does not set angular drag; any left over would shrink the spin that the torque
        // cases compare to within about 1e-6.
        rb.set_angular_drag(0);
        rb.transform().set_rotation(quat_from_euler(Vec3(0, 90, 0)));
        return rb;
    }
};

TEST_F(Motion, ForceModesChangeVelocityByTheirRuleInWorldAndBodyAxes) {
    const Vec3 f(3, -4, 5);
    const float m = 2;
    struct Case {
        const char* name;
        ForceMode mode;
        bool body_axes;
        Vec3 expected;
    };
    // The force row gives (3, -4, 5) · 0.02 / 2 = (0.03, -0.04, 0.05), and the impulse row drops
    // the dt: (1.5, -2, 2.5). Acceleration and velocity change leave out the mass. In body axes f
    // becomes (5, -4, -3) in the world, so the relative force row expects (0.05, -0.04, -0.03).
    const Case cases[] = {
        {"force", ForceMode::Force, false, f * dt / m},
        {"acceleration", ForceMode::Acceleration, false, f * dt},
        {"impulse", ForceMode::Impulse, false, f / m},
        {"velocity change", ForceMode::VelocityChange, false, f},
        {"relative force", ForceMode::Force, true, yaw90(f) * dt / m},
        {"relative acceleration", ForceMode::Acceleration, true, yaw90(f) * dt},
        {"relative impulse", ForceMode::Impulse, true, yaw90(f) / m},
        {"relative velocity change", ForceMode::VelocityChange, true, yaw90(f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody& rb = floating_box();
        steps(1);
        ASSERT_EQ(rb.velocity(), Vec3(0));
        if (c.body_axes) rb.add_relative_force(f, c.mode);
        else rb.add_force(f, c.mode);
        steps(1);
        // The tolerance grows with the expected speed but stays at 1e-6 for small ones: |f| is
        // about 7.07, so the velocity change row allows about 7e-6.
        expect_vec_near(rb.velocity(), c.expected, 1e-6f * std::max(1.0f, glm::length(c.expected)));
        expect_vec_near(rb.angular_velocity(), Vec3(0), 1e-7f);
        // Only that step: the next one adds nothing.
        steps(1);
        expect_vec_near(rb.velocity(), c.expected, 1e-6f * std::max(1.0f, glm::length(c.expected)));
        // The next case builds its body at this same spot, where a leftover box would overlap it
        // and collide.
        engine.destroy_immediate(rb.game_object());
    }
}

TEST_F(Motion, TorqueModesUseTheInertiaTensorOfTheColliders) {
    // A solid box's inertia: m/12 · (b² + c², a² + c², a² + b²) for sides a, b, c.
    const Vec3 inertia = Vec3(4 + 9, 1 + 9, 1 + 4) * (2.0f / 12.0f);
    const Vec3 t(0.3f, -0.2f, 0.5f);
    struct Case {
        const char* name;
        ForceMode mode;
        bool body_axes;
        Vec3 expected;
    };
    // The inertia is (13, 10, 5) / 6, about (2.167, 1.667, 0.833), in body axes. The yaw lays the
    // body's z axis along world x and its x axis along world -z, so a world torque about x is
    // resisted by inertia.z: 0.3 / 0.833 · 0.02 = 0.0072. Relative rows divide in body axes first
    // and turn the result afterwards. Acceleration and velocity change skip the tensor.
    const Case cases[] = {
        {"torque", ForceMode::Force, false, Vec3(t.x / inertia.z, t.y / inertia.y, t.z / inertia.x) * dt},
        {"acceleration", ForceMode::Acceleration, false, t * dt},
        {"impulse", ForceMode::Impulse, false, Vec3(t.x / inertia.z, t.y / inertia.y, t.z / inertia.x)},
        {"velocity change", ForceMode::VelocityChange, false, t},
        {"relative torque", ForceMode::Force, true, yaw90(t / inertia) * dt},
        {"relative acceleration", ForceMode::Acceleration, true, yaw90(t) * dt},
        {"relative impulse", ForceMode::Impulse, true, yaw90(t / inertia)},
        {"relative velocity change", ForceMode::VelocityChange, true, yaw90(t)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody& rb = floating_box();
        steps(1);
        // The tensor is reported in the body's own axes, so the 90° turn does not swap its x and
        // z.
        expect_vec_near(rb.inertia_tensor(), inertia, 1e-5f);
        if (c.body_axes) rb.add_relative_torque(t, c.mode);
        else rb.add_torque(t, c.mode);
        steps(1);
        expect_vec_near(rb.angular_velocity(), c.expected, 1e-6f * std::max(1.0f, glm::length(c.expected)));
        expect_vec_near(rb.velocity(), Vec3(0), 1e-7f);
        engine.destroy_immediate(rb.game_object());
    }
}

// Fixes the sign of the turn. In force mode a unit cube of mass 1 has inertia 1/6, so without drag
// each step adds 6 · 0.02 = 0.12 rad/s and ten steps turn it by about 0.13 rad: forward.x near
// 0.13, forward.z near 0.99. Angular drag keeps its default here, and the loose bounds leave room
// for it.
TEST_F(Motion, PositiveBodyTorqueAboutYTurnsForwardTowardRight) {
    Rigidbody& rb = body_box("Heli", Vec3(0, 10, 0), Vec3(1), 1, false);
    for (int i = 0; i < 10; ++i) {
        rb.add_relative_torque(Vec3(0, 1, 0));
        steps(1);
    }
    Vec3 forward = rb.transform().forward();
    EXPECT_GT(rb.angular_velocity().y, 0);
    EXPECT_GT(forward.x, 0.01f);
    EXPECT_GT(forward.z, 0.9f);
    EXPECT_NEAR(forward.y, 0, 1e-5f);
}

TEST_F(Motion, GravityPullsDownAtTheStandardRate) {
    EXPECT_EQ(world().gravity(), Vec3(0, -9.81f, 0));
    Rigidbody& rb = body_sphere("Ball", Vec3(0, 100, 0));
    Rigidbody& floating = body_sphere("Balloon", Vec3(5, 100, 0), 0.5f, 1, false);
    steps(10);
    // Semi-implicit Euler: v_n = -g·n·dt, y_n = y0 - g·dt²·n(n+1)/2.
    EXPECT_NEAR(rb.velocity().y, -9.81f * 10 * dt, 1e-5f);
    // Here n(n+1)/2 is 55, a drop of 0.2158 m. Moving before updating the velocity would give 45
    // and 0.1766 m, far outside the tolerance, so the order of integration is checked too.
    EXPECT_NEAR(rb.position().y, 100 - 9.81f * dt * dt * 55, 1e-4f);
    EXPECT_EQ(floating.velocity(), Vec3(0));
    EXPECT_EQ(floating.position().y, 100);
}

TEST_F(Motion, DragScalesVelocityEachStepByOneMinusDragTimesDt) {
    struct Case {
        float drag;
        int steps;
    };
    // Drag 2.5 over 7 steps leaves 0.95^7, about 0.698, and drag 50 stops the body in one step.
    // Drag 80 would give a factor of -0.6, which two steps would square to 0.36, so that row shows
    // the factor is held at zero and never reverses the motion.
    for (Case c : {Case{0, 5}, Case{1, 1}, Case{2.5f, 7}, Case{10, 3}, Case{50, 1}, Case{80, 2}}) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag << ", " << c.steps << " steps");
        Rigidbody& rb = body_sphere("Ball", Vec3(0, 10, 0), 0.5f, 1, false);
        rb.set_drag(c.drag);
        rb.set_angular_drag(c.drag);
        rb.set_velocity(Vec3(10, 0, -4));
        rb.set_angular_velocity(Vec3(0, 3, 0));
        steps(c.steps);
        float k = std::pow(std::max(0.0f, 1 - c.drag * dt), static_cast<float>(c.steps));
        expect_vec_near(rb.velocity(), Vec3(10, 0, -4) * k, 1e-5f);
        expect_vec_near(rb.angular_velocity(), Vec3(0, 3, 0) * k, 1e-5f);
        engine.destroy_immediate(rb.game_object());
    }
    // Drag acts on the velocity a step starts with, not on that step's force.
    Rigidbody& rb = body_sphere("Pushed", Vec3(0, 10, 0), 0.5f, 2, false);
    rb.set_drag(5);
    rb.add_force(Vec3(100, 0, 0));
    steps(1);
    // 100 · 0.02 / 2 = 1 m/s. Were drag applied after the force, its factor of 0.9 would leave
    // 0.9.
    EXPECT_FLOAT_EQ(rb.velocity().x, 100 * dt / 2);
}

TEST_F(Motion, ExplosionPushesFromTheLoweredCentreAndFadesToTheRadius) {
    struct Case {
        const char* name;
        Vec3 body;
        float radius;
        float upwards;
        Vec3 expected;
    };
    const float s = 10;
    // The push fades as 1 - distance / radius: 10 · (1 - 3/10) = 7. Lowering the centre changes
    // only the direction, (3, 4) / 5, giving (4.2, 5.6, 0); the fade still uses the 3 metres to
    // the real centre, not the 5 to the lowered one. Distance runs to the body's centre: measured
    // to the surface of its 0.5 m sphere, the row at the radius would still get a push.
    const Case cases[] = {
        {"straight out, 3 of 10 metres away", Vec3(3, 0, 0), 10, 0, Vec3(s * 0.7f, 0, 0)},
        {"centre lowered by 4: push along (3, 4)", Vec3(3, 0, 0), 10, 4, Vec3(0.6f, 0.8f, 0) * (s * 0.7f)},
        {"at the radius: nothing", Vec3(0, 0, 10), 10, 0, Vec3(0)},
        {"beyond the radius: nothing", Vec3(0, 0, 12), 10, 1, Vec3(0)},
        {"radius 0 reaches any distance at full strength", Vec3(0, 0, 40), 0, 0, Vec3(0, 0, s)},
        {"at the centre itself: straight up", Vec3(0), 10, 0, Vec3(0, s, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody& rb = body_sphere("Crate", c.body + Vec3(0, 50, 0), 0.5f, 4, false);
        steps(1);
        rb.add_explosion_force(s, Vec3(0, 50, 0), c.radius, c.upwards, ForceMode::VelocityChange);
        steps(1);
        expect_vec_near(rb.velocity(), c.expected, 1e-4f);
        engine.destroy_immediate(rb.game_object());
    }
    // In force mode the same push is divided by the mass and spread over the step.
    Rigidbody& rb = body_sphere("Debris", Vec3(3, 50, 0), 0.5f, 4, false);
    steps(1);
    rb.add_explosion_force(s, Vec3(0, 50, 0), 10, 0);
    steps(1);
    expect_vec_near(rb.velocity(), Vec3(s * 0.7f * dt / 4, 0, 0), 1e-6f);
}

TEST_F(Motion, ForceAtAPointOffTheCentreAlsoTurns) {
    Rigidbody& rb = body_box("Box", Vec3(0, 10, 0), Vec3(1), 6, false);
    rb.set_angular_drag(0);
    // Pushed forward at a point 1 m to its right, it turns left: a negative turn about Y.
    rb.add_force_at_position(Vec3(0, 0, 6), rb.position() + Vec3(1, 0, 0), ForceMode::Impulse);
    steps(1);
    // 6 / 6 = 1 m/s, as much as a push through the centre would give: the offset adds spin without
    // taking linear velocity away.
    expect_vec_near(rb.velocity(), Vec3(0, 0, 1), 1e-6f);
    // Torque r × F = (1,0,0) × (0,0,6) = (0,-6,0); the unit cube's inertia is m/6 = 1.
    expect_vec_near(rb.angular_velocity(), Vec3(0, -6, 0), 1e-5f);
}

}  // namespace
}  // namespace sky::physics_test
