// The rotors: speed clamps, the spin angle per frame in the air and on the ground, the axis
// table, blade swaps and the strike effect of the main rotor only.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/rigidbody.h"
#include "helicopter/heli_rotor_controller.h"
#include "helicopter/helicopter_controller.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

using Axis = helicopter::HeliRotorController::Axis;

// Rotors are built under a mount below the helicopter. A rotor looks up its helicopter and stores
// its placed angles when it starts, in the first frame after make_rotor(), so most tests run a
// frame of zero length before checking or driving it.
class Rotors : public ::testing::Test {
protected:
    // The hub stays inactive until its angles, blades and effect are set, so the rotor starts with
    // all of them. The strike effect is left playing on purpose: that makes it visible whether the
    // start stops it.
    helicopter::HeliRotorController& make_rotor(bool main, Axis axis, Vec3 placed = {0, 0, 0}) {
        GameObject& hub = engine.create_object(main ? "MainRotor" : "TailRotor", mount, false);
        hub.transform().set_local_euler_angles(placed);
        auto& r = hub.add_component<helicopter::HeliRotorController>();
        r.MainRotor = main;
        r.RotateAxis = axis;
        r.MainBlades = &engine.create_object("Solid", &hub);
        r.BlurBlades = &engine.create_object("Blur", &hub);
        GameObject& hit = engine.create_object("Strike", &hub);
        hit.add_component<ParticleSystem>().play();
        r.HitParticles = &hit;
        hub.set_active(true);
        return r;
    }
    // Looks the effect up through the rotor's own reference, so it checks the object the rotor
    // really controls.
    ParticleSystem& strike(helicopter::HeliRotorController& r) { return *r.HitParticles->get_component<ParticleSystem>(); }

    Rotors() {
        GameObject& root = engine.create_object("Heli");
        root.add_component<Rigidbody>().set_use_gravity(false);
        heli = &root.add_component<helicopter::HelicopterController>();
        mount = &engine.create_object("Mount", &root);  // the rotor sits deeper than the root
    }
    ~Rotors() override { engine.clear_scene(); }

    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
    helicopter::HelicopterController* heli;
    GameObject* mount;
};

TEST_F(Rotors, SpeedIsClamped) {
    auto& r = make_rotor(true, Axis::X);
    // The range is 0 to 3000 with both ends allowed; values outside are moved to the nearest end.
    const std::pair<float, float> cases[] = {{5000, 3000}, {-1, 0}, {1800, 1800}, {3000, 3000}, {0, 0}};
    for (auto [set, read] : cases) {
        r.RotarSpeed(set);
        EXPECT_FLOAT_EQ(r.RotarSpeed(), read) << set;
    }
}

TEST_F(Rotors, AngleStepPerFrame) {
    struct Case {
        const char* what;
        float speed;
        bool on_ground;
        float per_frame;
    };
    // In the air the step is speed times frame time, 1800 * 0.02 = 36 degrees. On the ground it is
    // 0.4 of that, 14.4.
    const Case cases[] = {
        {"on the ground at 1800", 1800, true, 14.4f},
        {"airborne at 1800", 1800, false, 36},
        {"engine at 0", 0, false, 0},
    };
    auto& r = make_rotor(true, Axis::X);
    engine.frame(0);
    // Found through the mount, so the search goes beyond the direct parent.
    EXPECT_EQ(r.HC.get(), heli);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        r.rotateDegree = 100;
        r.RotarSpeed(c.speed);
        heli->IsOnGround = c.on_ground;
        engine.frame(0.02);
        EXPECT_NEAR(r.rotateDegree, 100 + c.per_frame, 1e-3);
    }
    // The angle wraps below 360.
    r.rotateDegree = 350;
    // 1000 * 0.02 = 20 degrees, so 350 becomes 370 and wraps to 10.
    r.RotarSpeed(1000);
    heli->IsOnGround = false;
    engine.frame(0.02);
    EXPECT_NEAR(r.rotateDegree, 10, 1e-3);
}

TEST_F(Rotors, AxisTableKeepsThePlacedAngles) {
    struct Case {
        Axis axis;
        Vec3 expected;  // pitch, yaw, roll for a spin angle of 30 and placement (10, 20, 40)
    };
    // X and Y put the spin angle in place of their own placed angle and keep the other two. For Z
    // the roll is 120 here, not the bare 30, so that row must not be treated like the others. A
    // value outside the enum is handled as X.
    const Case cases[] = {{Axis::X, {30, 20, 40}}, {Axis::Y, {10, 30, 40}}, {Axis::Z, {10, 20, 120}},
                          {static_cast<Axis>(7), {30, 20, 40}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.axis));
        auto& r = make_rotor(true, c.axis, {10, 20, 40});
        engine.frame(0);
        EXPECT_NEAR(r.OriginalRotate.x, 10, 1e-3);
        r.rotateDegree = 30;
        engine.frame(0);  // no time passes: the angle stays
        const Quat expected = quat_from_euler(c.expected);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(r.transform().local_rotation(), expected)), 1, 1e-5);
        // The extra frame lets the destruction finish before the next row builds its rotor under
        // the same mount.
        engine.destroy(r.game_object());
        engine.frame(0);
    }
}

TEST_F(Rotors, BladeSwapsAndStrikesOnTheMainRotorOnly) {
    auto& main = make_rotor(true, Axis::Y);
    auto& tail = make_rotor(false, Axis::Z);
    engine.frame(0);
    // Start stops the strike effect of the main rotor; the tail rotor's is left alone.
    EXPECT_FALSE(strike(main).is_playing());
    EXPECT_TRUE(strike(tail).is_playing());
    main.Hit();
    // The calls are crossed: the main effect was stopped and must restart, while the tail effect
    // is playing and must ignore the order to stop.
    tail.HitOff();
    EXPECT_TRUE(strike(main).is_playing());
    EXPECT_TRUE(strike(tail).is_playing());
    main.HitOff();
    EXPECT_FALSE(strike(main).is_playing());
    tail.HitPosition({9, 9, 9});
    EXPECT_NE(tail.HitParticles->transform().position(), Vec3(9, 9, 9));
    main.HitPosition({9, 9, 9});
    EXPECT_EQ(main.HitParticles->transform().position(), Vec3(9, 9, 9));

    for (auto* r : {&main, &tail}) {
        r->BlurBladesShow();
        EXPECT_FALSE(r->MainBlades->active_self());
        EXPECT_TRUE(r->BlurBlades->active_self());
    }
    main.MainBladesShow();
    EXPECT_TRUE(main.MainBlades->active_self());
    EXPECT_FALSE(main.BlurBlades->active_self());
    // Disabling (the crash hides the helicopter) shows the solid blades on the main rotor only.
    main.BlurBladesShow();
    // Deactivating the mount, not the rotors, shows that they react when a parent is switched off.
    // The checks read active_self(), the object's own flag, because under an inactive parent no
    // blade counts as active in the scene.
    mount->set_active(false);
    EXPECT_TRUE(main.MainBlades->active_self());
    EXPECT_FALSE(main.BlurBlades->active_self());
    EXPECT_FALSE(tail.MainBlades->active_self());
    EXPECT_TRUE(tail.BlurBlades->active_self());
}

}  // namespace
}  // namespace sky::test
