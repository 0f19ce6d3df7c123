// The helicopter's flight model: engine force, lift, stick state, yaw, sideways force, the
// altitude cap and the boundary push. Forces are read back as velocity changes over one step
// of a weightless, drag-free body.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/input/axes.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/canvas_handler.h"
#include "helicopter/heli_rotor_controller.h"
#include "helicopter/helicopter_controller.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

using P = hub::PressedKeyCode;

// With a mass of 2, a force F changes the velocity by F * 0.02 / 2, a hundredth of F: an engine
// force of 1000 gives 10.
constexpr float dt = 0.02f;
constexpr float mass = 2;

// The helicopter takes input by two routes. Its own fixed step reads the hold flags of the game
// controller and the two axes, updates the engine force and applies forces; OnKeyPressed handles
// the command array, changing the stick state hMove, the engine force and the turn torque. The
// helpers below drive the routes separately, so an expected value holds the effect of one route at
// a time.
class FlightModel : public ::testing::Test {
protected:
    // The game controller is active before the helicopter that listens to it. The helicopter stays
    // inactive until its body, collider and rotors are in place, so its start sees the finished
    // object. The velocity and ground flag are set after the starting frame, giving the tests an
    // airborne body at rest.
    FlightModel() {
        GameObject& o = engine.create_object("GameController", nullptr, false);
        ch = &o.add_component<game::canvas_handler>();
        o.set_active(true);
        heli_object = &engine.create_object("Heli", nullptr, false);
        body = &heli_object->add_component<Rigidbody>();
        body->set_use_gravity(false);
        body->set_mass(mass);
        body->set_drag(0);
        body->set_angular_drag(0);
        heli_object->add_component<BoxCollider>();
        heli = &heli_object->add_component<helicopter::HelicopterController>();
        main_rotor = &engine.create_object("MainRotor", heli_object).add_component<helicopter::HeliRotorController>();
        main_rotor->MainRotor = true;
        tail_rotor = &engine.create_object("TailRotor", heli_object).add_component<helicopter::HeliRotorController>();
        heli->MainRotorController = main_rotor;
        heli->SubRotorController = tail_rotor;
        heli_object->set_active(true);
        engine.frame(0);  // start
        body->set_velocity({0, 0, 0});
        heli->IsOnGround = false;
    }
    ~FlightModel() override { engine.clear_scene(); }

    // One fixed step in which the helicopter gets no command array: its own step alone.
    void own_step() {
        // Even an empty array moves hMove toward the centre, which would disturb a stick state set
        // by a test. The unsubscription lasts for the rest of the test: after the first
        // own_step(), commands arrive through commands() alone. Repeating it in a loop changes
        // nothing.
        ch->KeyPressed.unsubscribe_owner(heli);
        engine.frame(dt);
    }
    // Runs the handler at once without a step. Stick state and engine force change immediately,
    // but a torque shows in the body only after the next step.
    void commands(std::initializer_list<P> list) {
        const std::vector<P> v(list);
        heli->OnKeyPressed(hub::PressedKeys(v));
    }
    // The axes jump straight to the held direction, so a test reads exactly -1, 0 or +1.
    void snap_axes(float sensitivity = 1e6f) {
        input_axes(engine).define({.name = "Horizontal", .negative_key = "Left", .positive_key = "Right",
                                   .sensitivity = sensitivity, .gravity = 1e6f});
        input_axes(engine).define({.name = "Vertical", .negative_key = "Down", .positive_key = "Up",
                                   .sensitivity = 1e6f, .gravity = 1e6f});
    }

    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
    game::canvas_handler* ch;
    GameObject* heli_object;
    Rigidbody* body;
    helicopter::HelicopterController* heli;
    helicopter::HeliRotorController* main_rotor;
    helicopter::HeliRotorController* tail_rotor;
};

TEST_F(FlightModel, EngineForceRatesAndClamps) {
    struct Case {
        const char* what;
        float start;
        const char* key;  // held arrow for the "Vertical" axis, or none
        bool up, down;    // hold flags
        float expected;
    };
    // M is 2000 here, the upper clamp. A step takes off 0.018 of decay, adds 32 for climbing or
    // takes 6 for descending, and adds a pull of 0.9 * M * dt = 36 up to and including 1800. Above
    // that it drops 10.9 * M * dt = 436 instead. The pull is left out when key and button are held
    // together, and at force 0. Clamping comes last: 1990 - 0.018 + 32 would be 2021.982 and
    // becomes 2000; 3 - 0.018 - 6 becomes 0.
    const Case cases[] = {
        {"at rest the decay stops at 0", 0, nullptr, false, false, 0},
        {"pull below 0.9 M", 1000, nullptr, false, false, 1000 - 0.018f + 36},
        {"pull at 0.9 M still climbs", 1800, nullptr, false, false, 1800 - 0.018f + 36},
        {"pull above 0.9 M drops 10.9 M dt", 1801, nullptr, false, false, 1801 - 0.018f - 436},
        {"climb button: pull and climb", 1000, nullptr, true, false, 1000 - 0.018f + 36 + 32},
        {"climb key alone: pull and climb", 1000, "Up", false, false, 1000 - 0.018f + 36 + 32},
        {"climb key and button: no pull", 1000, "Up", true, false, 1000 - 0.018f + 32},
        {"climb clamps at M", 1990, "Up", true, false, 2000},
        {"descend key and button", 1000, "Down", false, true, 1000 - 0.018f - 6},
        {"descend button: pull and descend", 1000, nullptr, false, true, 1000 - 0.018f + 36 - 6},
        {"descend clamps at 0", 3, "Down", false, true, 0},
    };
    snap_axes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The setter replaces the force left by the previous row, so rows do not build on each
        // other.
        heli->EngineForce(c.start);
        ch->speedUpkey = c.up;
        ch->speedDownkey = c.down;
        if (c.key) engine.keyboard().press(c.key);
        own_step();
        EXPECT_NEAR(heli->EngineForce(), c.expected, 1e-3);
        // The setter drives both rotors.
        EXPECT_FLOAT_EQ(main_rotor->RotarSpeed(), heli->EngineForce());
        // The tail rotor gets a tenth of the force. Forces up to M stay below the main rotor's own
        // limit of 3000, so the two comparisons are exact.
        EXPECT_FLOAT_EQ(tail_rotor->RotarSpeed(), heli->EngineForce() / 10);
        engine.keyboard().release_all();
        engine.frame(0);
    }
}

TEST_F(FlightModel, FirstClimbStepFromRestAddsNoLift) {
    // The force is 0 when the first step begins, so there is no pull and no lift, but the climb is
    // still added: 32 - 0.018 = 31.982. The second step starts from a positive force, sets
    // _takeOff and adds pull and climb, giving 99.964. Its lift uses the updated force, hence a
    // velocity of about 1.
    ch->speedUpkey = true;
    own_step();
    EXPECT_FALSE(heli->_takeOff);
    EXPECT_NEAR(heli->EngineForce(), 32 - 0.018f, 1e-4);
    EXPECT_FLOAT_EQ(body->velocity().y, 0);
    own_step();
    EXPECT_TRUE(heli->_takeOff);
    const float e = 32 - 0.018f - 0.018f + 36 + 32;
    EXPECT_NEAR(heli->EngineForce(), e, 1e-3);
    EXPECT_NEAR(body->velocity().y, e * dt / mass, 1e-4);
}

TEST_F(FlightModel, OneSpeedUpOnTheGroundStartsTheHoverPull) {
    heli->IsOnGround = true;
    // Delivered by the game controller like any step's commands.
    engine.keyboard().press("Space");
    // This has to come before any own_step(), which would cut the helicopter off from the
    // controller's arrays.
    engine.frame(dt);
    engine.keyboard().release_all();
    // The helicopter's step may run before the array (0.1 then) or after it (already pulling).
    const float e = heli->EngineForce();
    EXPECT_TRUE(std::abs(e - 0.1f) < 1e-4f || std::abs(e - (0.1f - 0.018f + 36)) < 1e-3f) << e;
    // Puts the force back to the plain result of one speed-up command, removing the dependence on
    // step order before the exact checks.
    heli->EngineForce(0.1f);
    body->set_velocity({0, 0, 0});
    own_step();
    EXPECT_TRUE(heli->_takeOff);
    EXPECT_NEAR(heli->EngineForce(), 0.1f - 0.018f + 36, 1e-4);
    EXPECT_NEAR(body->velocity().y, 9.75f * dt, 1e-4);  // hover: 9.75 per unit mass
    // The force climbs 35.982 per step until it passes 1800, at about 1835, then drops 436.018 to
    // about 1399 and climbs again. The two bounds enclose this cycle wherever the 100 steps happen
    // to end.
    for (int i = 0; i < 100; ++i) own_step();
    // The saw-tooth below 0.9 M.
    EXPECT_LE(heli->EngineForce(), 1800 + 36);
    EXPECT_GT(heli->EngineForce(), 1800 - 436);
}

TEST_F(FlightModel, StickStateRatesRecentringAndGroundLock) {
    struct Case {
        const char* what;
        Vec2 start;
        bool on_ground;
        std::vector<P> keys;
        Vec2 expected;
    };
    // An array moves each axis by dt = 0.02, with no engine step involved. An axis with no command
    // goes back toward 0 on its own: from (0.5, 0.5), Forward gives (0.48, 0.52). Opposite
    // commands do not add up, so Left followed by Right gives +0.02. On the ground the commands
    // are ignored and both axes recentre.
    const Case cases[] = {
        {"forward", {0, 0}, false, {P::ForwardPressed}, {0, dt}},
        {"back", {0, 0}, false, {P::BackPressed}, {0, -dt}},
        {"left", {0, 0}, false, {P::LeftPressed}, {-dt, 0}},
        {"right", {0, 0}, false, {P::RightPressed}, {dt, 0}},
        {"the later entry wins", {0, 0}, false, {P::LeftPressed, P::RightPressed, P::BackPressed, P::ForwardPressed},
         {dt, dt}},
        {"nothing held recentres", {0.5f, -0.5f}, false, {}, {0.5f - dt, -0.5f + dt}},
        {"a held axis replaces its recentring", {0.5f, 0.5f}, false, {P::ForwardPressed}, {0.5f - dt, 0.5f + dt}},
        {"clamped at the end", {1, -1}, false, {P::RightPressed, P::BackPressed}, {1, -1}},
        {"on the ground only recentring", {0.5f, 0.5f}, true, {P::ForwardPressed, P::RightPressed},
         {0.5f - dt, 0.5f - dt}},
        {"centre stays", {0, 0}, true, {}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        heli->hMove = c.start;
        heli->IsOnGround = c.on_ground;
        heli->OnKeyPressed(hub::PressedKeys(c.keys));
        EXPECT_NEAR(heli->hMove.x, c.expected.x, 1e-6);
        EXPECT_NEAR(heli->hMove.y, c.expected.y, 1e-6);
    }
    // One second of forward stick reaches the end; released, it comes back to within a step.
    heli->hMove = {0, 0};
    heli->IsOnGround = false;
    heli->EnableControls = false;  // the array is read with the controls off too
    // Fifty steps of 0.02 make 1. The extra one absorbs rounding, and the clamp then gives exactly
    // 1. On the way back there is no such clamp at 0, so the check allows a remainder of one step.
    for (int i = 0; i < 51; ++i) commands({P::ForwardPressed});
    EXPECT_FLOAT_EQ(heli->hMove.y, 1);
    for (int i = 0; i < 51; ++i) commands({});
    EXPECT_LE(std::abs(heli->hMove.y), dt);
}

TEST_F(FlightModel, TurnKeyTorqueWeakensWithForwardStick) {
    struct Case {
        const char* what;
        float stick_y;
        P key;
        float torque_per_mass;
    };
    // The torque is 1.3 per unit mass at a centred stick and 0.3 at the deflections tested. The
    // commands hold no stick key, so the array also recentres hMove.y from 1 to 0.98; the expected
    // 0.3 therefore uses the stick as it was before that.
    const Case cases[] = {
        {"right at centred stick", 0, P::TurnRightPressed, 1.3f},
        {"left at centred stick", 0, P::TurnLeftPressed, -1.3f},
        {"right at full forward stick", 1, P::TurnRightPressed, 0.3f},
        {"left at full back stick", -1, P::TurnLeftPressed, -0.3f},
    };
    heli->EnableControls = false;  // only the key's torque acts
    // Taken from the body, because the inertia depends on the collider's shape as well as the
    // mass. The expected spin is torque * dt / inertia.
    const float inertia_y = body->inertia_tensor().y;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Angular drag is 0, so the spin of the previous row would stay and be added to this one.
        body->set_angular_velocity({0, 0, 0});
        heli->hMove = {0, c.stick_y};
        commands({c.key});
        own_step();
        EXPECT_NEAR(body->angular_velocity().y, c.torque_per_mass * mass * dt / inertia_y, 1e-4);
    }
    // On the ground the turn keys do nothing.
    body->set_angular_velocity({0, 0, 0});
    heli->IsOnGround = true;
    commands({P::TurnRightPressed});
    own_step();
    EXPECT_FLOAT_EQ(body->angular_velocity().y, 0);
}

TEST_F(FlightModel, StickYawIsHalvedAtFullForwardAndWholeBack) {
    struct Case {
        Vec2 stick;
        float turn;
    };
    // Full forward stick halves the turn, full back stick does not weaken it, and neither does
    // half forward in the last row.
    const Case cases[] = {{{1, 0}, 1}, {{1, 1}, 0.5f}, {{1, -1}, 1}, {{-1, 0.5f}, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stick.y);
        heli->hMove = c.stick;
        // Starting from 0 makes the result one plain fraction of the target: the target is 1 * 3,
        // the fraction 0.02 * 3 = 0.06, so hTurn becomes 0.18, or 0.09 at full forward stick.
        heli->hTurn = 0;
        own_step();
        // hTurn moves toward turn times TurnForce at dt times TurnForce.
        EXPECT_NEAR(heli->hTurn, c.turn * 3 * dt * 3, 1e-5);
    }
}

TEST_F(FlightModel, SidewaysForceOnlyAtExactlyOne) {
    struct Case {
        const char* what;
        const char* key;
        float sensitivity;
        bool left_flag, right_flag, controls;
        float dvx;
    };
    // 1000 * 0.75 * 0.02 / 2 = 7.5.
    const float full = 1000 * 0.75f * dt / mass;
    // The axis counts only when it has reached the end, so 0.99 gives no force at all, not a
    // smaller one. A hold button counts as a full deflection. Right is tested before left: it wins
    // with both buttons down, and also against an axis at -1.
    const Case cases[] = {
        {"Horizontal +1", "Right", 1e6f, false, false, true, full},
        {"Horizontal -1", "Left", 1e6f, false, false, true, -full},
        {"Horizontal 0.99", "Right", 49.5f, false, false, true, 0},
        {"right hold button", nullptr, 1e6f, false, true, true, full},
        {"left hold button", nullptr, 1e6f, true, false, true, -full},
        {"both buttons: right first", nullptr, 1e6f, true, true, true, full},
        {"Horizontal -1 and the right button", "Left", 1e6f, false, true, true, full},
        {"controls off", "Right", 1e6f, false, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        snap_axes(c.sensitivity);
        heli->EnableControls = c.controls;
        heli->EngineForce(1000);
        ch->LeftTurnKey = c.left_flag;
        ch->RightTurnKey = c.right_flag;
        body->set_velocity({0, 0, 0});
        // Earlier rows may have turned the helicopter. The force follows the body, so it must face
        // along the world axes for x to hold all of it.
        heli_object->transform().set_rotation(quat_identity());
        if (c.key) engine.keyboard().press(c.key);
        // The sideways force uses the engine force before this step's engine update.
        own_step();
        EXPECT_NEAR(body->velocity().x, c.dvx, 1e-3);
        engine.keyboard().release_all();
        engine.frame(0);
    }
}

TEST_F(FlightModel, AltitudeCapAndBoundaryPushNeedTheControls) {
    struct Case {
        const char* what;
        float height;
        bool climb, out, controls;
        Vec3 dv;
    };
    const float climb_e = 1000 - 0.018f + 36 + 32;
    const float hover_e = 1000 - 0.018f + 36;
    // The cap lies between the two heights used. Above it a downward force equal to the engine
    // force is added. While climbing the lift is that same force, so the sum is 0; while hovering
    // the lift is just 9.75 * 0.02 = 0.195, so the body is driven down by 10.36 - 0.195. The
    // boundary push is ten times the engine force along -Z, about -103.6.
    const Case cases[] = {
        {"climb below the cap", 50, true, false, true, {0, climb_e * dt / mass, 0}},
        {"climb above the cap cancels the lift", 150, true, false, true, {0, 0, 0}},
        {"hover above the cap", 150, false, false, true, {0, 9.75f * dt - hover_e * dt / mass, 0}},
        {"boundary push backwards", 50, false, true, true, {0, 9.75f * dt, -hover_e * 10 * dt / mass}},
        {"controls off: no cap, no push", 150, true, true, false, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        heli->EnableControls = c.controls;
        heli->EngineForce(1000);
        heli->OutOfBoundry = c.out;
        ch->speedUpkey = c.climb;
        heli_object->transform().set_position({0, c.height, 0});
        heli_object->transform().set_rotation(quat_identity());
        // The climb adds 5000 of force per unit of height lost, so moving from 150 to 50 with the
        // old _lastPos would count as a huge fall.
        heli->_lastPos = {0, c.height, 0};  // no sinking since the previous step
        body->set_velocity({0, 0, 0});
        own_step();
        EXPECT_NEAR(body->velocity().x, c.dv.x, 1e-3);
        EXPECT_NEAR(body->velocity().y, c.dv.y, 1e-3);
        EXPECT_NEAR(body->velocity().z, c.dv.z, 1e-3);
    }
}

TEST_F(FlightModel, ClimbMakesUpForHeightLostSinceTheLastStep) {
    ch->speedUpkey = true;
    heli->EngineForce(1000);
    heli_object->transform().set_position({0, 50, 0});
    // The body appears to have sunk by 0.01, which adds 0.01 * 5000 = 50 to the lift. The velocity
    // becomes about 11.18 instead of 10.68, a difference ten times the tolerance.
    heli->_lastPos = {0, 50.01f, 0};
    own_step();
    const float e = 1000 - 0.018f + 36 + 32;
    EXPECT_NEAR(body->velocity().y, (e + 0.01f * 5000) * dt / mass, 0.05f);
    // The step records the height at which it began, not the one reached after the body has moved.
    EXPECT_NEAR(heli->_lastPos.y, 50, 1e-3);
}

TEST_F(FlightModel, ForwardStickDrivesAndTiltsTheNose) {
    heli->hMove = {0, 1};
    own_step();
    // Forward drive of ForwardForce per unit mass along the body's nose.
    const Vec3 v = body->velocity();
    // Measured in the horizontal plane whatever the heading; the vertical part is left out because
    // lift would show there.
    EXPECT_NEAR(glm::length(Vec3(v.x, 0, v.z)), 10 * dt, 1e-3);
    EXPECT_NEAR(heli->hTilt.y, 20 * dt, 1e-5);
    EXPECT_NEAR(heli_object->transform().local_euler_angles().x, 20 * dt, 1e-3);
    // Back stick tilts but gives no drive.
    body->set_velocity({0, 0, 0});
    // The engine force is still 0, so there is no lift and the whole velocity can be expected to
    // vanish.
    heli->hMove = {0, -1};
    heli->hTilt = {0, 0};
    own_step();
    EXPECT_NEAR(glm::length(body->velocity()), 0, 1e-4);
}

TEST_F(FlightModel, NoForceWithTheControlsOffAndTheArrayStillMovesTheEngine) {
    heli->EnableControls = false;
    heli->EngineForce(1000);
    ch->speedUpkey = true;
    own_step();
    // With the controls off the helicopter's own step leaves the engine alone: no decay, no pull
    // and no climb, although the climb button is held.
    EXPECT_FLOAT_EQ(heli->EngineForce(), 1000);
    EXPECT_EQ(body->velocity(), Vec3(0, 0, 0));
    // Commands in an array add up: +0.1 for the speed-up and -0.12 for each speed-down, 999.86 in
    // all. The result stops at 0, as 0.05 - 0.12 shows below.
    commands({P::SpeedUpPressed, P::SpeedDownPressed, P::SpeedDownPressed});
    EXPECT_NEAR(heli->EngineForce(), 1000 + 0.1f - 0.24f, 1e-3);
    heli->EngineForce(0.05f);
    commands({P::SpeedDownPressed});
    EXPECT_FLOAT_EQ(heli->EngineForce(), 0);
}

TEST_F(FlightModel, EngineSoundPitchFollowsTheEngineForce) {
    // Without a sound source the setter still drives the rotors and stores the value unclamped.
    heli->EngineForce(5000);
    // The limit M belongs to the helicopter's step, not to the setter. The main rotor clamps 5000
    // to its own 3000, while the tail rotor's tenth, 500, is within range.
    EXPECT_FLOAT_EQ(heli->EngineForce(), 5000);
    EXPECT_FLOAT_EQ(main_rotor->RotarSpeed(), 3000);
    EXPECT_FLOAT_EQ(tail_rotor->RotarSpeed(), 500);
}

}  // namespace
}  // namespace sky::test
