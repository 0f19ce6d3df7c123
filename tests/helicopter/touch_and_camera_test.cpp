// The touch joystick's mapping and release, the chase camera's easing, and the helicopter's
// subscription, engine force and debris removal.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/canvas_handler.h"
#include "helicopter/follow_target_camera.h"
#include "helicopter/heli_rotor_controller.h"
#include "helicopter/helicopter_controller.h"
#include "helicopter/simple_touch_controller.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

// Scenes are built by hand in a bare engine, driven by direct calls or by frames of a chosen
// length, and compared with worked-out numbers. The suite names used below are aliases of this one
// fixture, so each test gets a fresh engine over its own scratch folder. Joystick tests follow a
// value from pointer or scroll position to movementVector; camera tests step a rig towards a
// target; helicopter tests watch the subscription, the rotor speeds and the debris. Some objects
// are created inactive, wired and then activated, so that they start with their references set.
class HeliTest : public ::testing::Test {
protected:
    // Emptying the scene in the destructor body tears the components down while the engine is
    // still whole; the members go only afterwards. The test's own locals are already gone by now.
    ~HeliTest() override { engine.clear_scene(); }
    // Declared before the engine because the engine's initializer reads its path. Destruction runs
    // in reverse, so the folder outlives the engine that uses it.
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
};

using TouchJoystick = HeliTest;

TEST_F(TouchJoystick, ScrollPositionMapsToDeflection) {
    auto& stc = engine.create_object("Stick").add_component<helicopter::SimpleTouchController>();
    struct Case {
        Vec2 value, deflection;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0, 0}},     {{0.375f, 0.5f}, {0.25f, 0}}, {{0.45f, 0.5f}, {0.1f, 0}},
        {{0.5f, 0}, {0, 1}},        {{0, 0}, {1, 1}},             {{1, 1}, {-1, -1}},
    };
    // This corner value would map to (1, 1) if it were accepted, so a zero vector shows that it
    // was ignored.
    stc.OnValueChanged({0, 0});
    EXPECT_EQ(stc.movementVector, Vec2(0, 0)) << "no drag in progress";
    std::vector<bool> states;
    std::vector<Vec2> reported;
    stc.TouchStateEvent.subscribe([&](bool s) { states.push_back(s); });
    stc.TouchEvent.subscribe([&](Vec2 v) { reported.push_back(v); });
    stc.BeginDrag();
    for (const auto& c : cases) {
        stc.OnValueChanged(c.value);
        EXPECT_NEAR(stc.GetTouchPosition().x, c.deflection.x, 1e-6) << c.value.x;
        EXPECT_NEAR(stc.GetTouchPosition().y, c.deflection.y, 1e-6) << c.value.y;
    }
    // One report per value, the centred first case included: a zero deflection is still sent. The
    // ignored call came before the subscription and is not in this count.
    EXPECT_EQ(reported.size(), std::size(cases));
    stc.EndDrag();
    EXPECT_EQ(stc.movementVector, Vec2(0, 0));
    // Would be a deflection of (0.6, -0.8) if values still counted after the release.
    stc.OnValueChanged({0.2f, 0.9f});  // the spring-back report
    EXPECT_EQ(stc.movementVector, Vec2(0, 0));
    // One true from BeginDrag and one false from EndDrag; the value changes in between do not
    // repeat the touch state.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    stc.TouchStateEvent.clear();  // teardown disables the stick after these vectors are gone
    stc.TouchEvent.clear();
}

TEST_F(TouchJoystick, DragAreaDrivesItAndReleaseOrHidingZeroesIt) {
    GameObject& canvas = engine.create_object("Canvas");
    canvas.add_component<Canvas>();
    GameObject& area = engine.create_object("Joystick", &canvas, false);
    // The free travel is the area less the knob, 200 - 50 = 150 units, so the knob moves 75 to
    // either side of the centre. The deflections below are pointer offsets divided by 75.
    area.add_component<RectTransform>().size_delta = {200, 200};
    area.add_component<Image>();
    GameObject& knob = engine.create_object("Knob", &area);
    auto& knob_rect = knob.add_component<RectTransform>();
    knob_rect.size_delta = {50, 50};
    knob.add_component<Image>();
    auto& drag = area.add_component<DragArea>();
    // Twelve frames at 60 per second; the loop after the release has to run longer than this.
    drag.spring_time = 0.2f;
    auto& stc = area.add_component<helicopter::SimpleTouchController>();
    stc.joystickArea = &knob_rect;
    // Listeners name their method as a string, which the compiler does not check: renaming one of
    // these methods needs the same change here.
    drag.on_begin_drag.push_back({&stc, "BeginDrag", {}});
    drag.on_end_drag.push_back({&stc, "EndDrag", {}});
    drag.on_value_changed.push_back({&stc, "OnValueChanged", {}});
    area.set_active(true);
    ui_system(engine);
    auto frame = [&] { engine.frame(1.0 / 60); };

    engine.pointers().push({PointerEvent::Type::Down, 0, {640, 360}});
    frame();
    EXPECT_TRUE(stc.touchPresent);
    // 75 units of travel: pushed fully right and up is full right and full forward.
    engine.pointers().push({PointerEvent::Type::Move, 0, {640 + 100, 360 - 100}});
    // The pointer goes 100 units but the knob stops at 75, so the deflection tops out at 1 instead
    // of 1.33. Pointer y grows downwards, which makes 360 - 100 a push upwards.
    frame();
    EXPECT_NEAR(stc.movementVector.x, 1, 1e-4);
    EXPECT_NEAR(stc.movementVector.y, 1, 1e-4);
    // -30 / 75 = -0.4, and y falls back to zero because the pointer is at its starting height
    // again.
    engine.pointers().push({PointerEvent::Type::Move, 0, {640 - 30, 360}});
    frame();
    EXPECT_NEAR(stc.movementVector.x, -0.4f, 1e-3);
    EXPECT_NEAR(stc.movementVector.y, 0, 1e-4);
    engine.pointers().push({PointerEvent::Type::Up, 0, {640 - 30, 360}});
    frame();
    EXPECT_FALSE(stc.touchPresent);
    EXPECT_EQ(stc.movementVector, Vec2(0, 0)) << "zero at once, before the knob is back";
    // 20 frames are 0.33 s, past the 0.2 s spring, so the knob's whole way back must leave the
    // vector at zero.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(stc.movementVector, Vec2(0, 0));

    engine.pointers().push({PointerEvent::Type::Down, 0, {640, 360}});
    // Press and move are queued together and both take effect in the one frame; 50 / 75 is about
    // 0.67.
    engine.pointers().push({PointerEvent::Type::Move, 0, {640 + 50, 360}});
    frame();
    ASSERT_GT(stc.movementVector.x, 0.5f);
    area.set_active(false);  // the flight screen goes away mid-drag
    // No frame runs after the hiding, so the reset has to happen within set_active itself.
    EXPECT_FALSE(stc.touchPresent);
    EXPECT_EQ(stc.movementVector, Vec2(0, 0));
}

using ChaseCamera = HeliTest;

// The rig covers a tenth of what is left, so its steps shrink: x goes from 0 to 1, a tenth of 10,
// and then to 1.9, a tenth of the remaining 9 further.
TEST_F(ChaseCamera, ClosesATenthOfTheDistanceEachStep) {
    GameObject& heli = engine.create_object("Heli");
    heli.transform().set_position({10, 20, -30});
    GameObject& rig = engine.create_object("MainCamera");
    auto& cam = rig.add_component<helicopter::FollowTargetCamera>();
    engine.frame(0.02);
    EXPECT_EQ(rig.transform().position(), Vec3(0, 0, 0)) << "no target: nothing moves";
    cam.AssignTarget(&heli);
    engine.frame(0.02);
    Vec3 p = rig.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, -3, 1e-5);
    engine.frame(0.02);
    EXPECT_NEAR(rig.transform().position().x, 1.9f, 1e-5);
    // A level heading change of 90 degrees: a tenth of it in one step.
    heli.transform().set_rotation(quat_from_euler({0, 90, 0}));
    // A known starting heading makes the angle read after one step the step itself, 0.1 * 90 = 9
    // degrees.
    rig.transform().set_rotation(quat_identity());
    engine.frame(0.02);
    EXPECT_NEAR(quat_angle_between(rig.transform().rotation(), quat_identity()), 9, 1e-2);
}

// The heading is the target's forward direction with its vertical part dropped. With the nose
// straight up or down no level part remains, and the rig turns to world forward instead, whatever
// yaw the target's angles carry (140 and 10 in the rows below).
TEST_F(ChaseCamera, FollowsOnlyTheLevelHeading) {
    GameObject& heli = engine.create_object("Heli");
    GameObject& rig = engine.create_object("MainCamera");
    rig.add_component<helicopter::FollowTargetCamera>().Target = &heli;
    struct Case {
        const char* what;
        Vec3 target_euler;
        // Differs from the expected heading in each row, so a camera that did not turn at all
        // would fail.
        Vec3 rig_start_euler;
        Vec3 expected_forward;
    };
    const float s = std::sin(glm::radians(50.0f)), c = std::cos(glm::radians(50.0f));
    const Case cases[] = {
        {"banked 30 and pitched 20", {20, 50, 30}, {0, 0, 0}, {s, 0, c}},
        {"nose straight down", {90, 140, 0}, {0, 90, 0}, {0, 0, 1}},
        {"nose straight up", {-90, 10, 0}, {0, -60, 0}, {0, 0, 1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        heli.transform().set_rotation(quat_from_euler(k.target_euler));
        rig.transform().set_rotation(quat_from_euler(k.rig_start_euler));
        // If each step leaves nine tenths of the angle, about 2e-14 of it remains after 300, far
        // below the tolerance.
        for (int i = 0; i < 300; ++i) engine.frame(0.02);
        Vec3 f = rig.transform().forward();
        EXPECT_NEAR(f.x, k.expected_forward.x, 1e-3);
        EXPECT_NEAR(f.y, k.expected_forward.y, 1e-3);
        EXPECT_NEAR(f.z, k.expected_forward.z, 1e-3);
        EXPECT_NEAR(rig.transform().up().y, 1, 1e-3) << "the rig stays upright";
    }
}

TEST_F(ChaseCamera, DisabledItStaysPut) {
    GameObject& heli = engine.create_object("Heli");
    heli.transform().set_position({10, 0, 0});
    GameObject& rig = engine.create_object("MainCamera");
    auto& cam = rig.add_component<helicopter::FollowTargetCamera>();
    cam.Target = &heli;
    cam.set_enabled(false);
    // Five times as long as the frame that moves an enabled rig a tenth of the way.
    engine.frame(0.1);
    EXPECT_EQ(rig.transform().position(), Vec3(0, 0, 0));
}

using Helicopter = HeliTest;

TEST_F(Helicopter, ListensToTheControllerFromItsStartUntilItIsDestroyed) {
    GameObject& o = engine.create_object("GameController");
    auto& ch = o.add_component<game::canvas_handler>();
    // Inactive at first, which shows that adding the component alone does not subscribe it.
    GameObject& heli = engine.create_object("Heli", nullptr, false);
    auto& hc = heli.add_component<helicopter::HelicopterController>();
    EXPECT_EQ(ch.KeyPressed.count(), 0u);
    heli.set_active(true);
    engine.frame(0.02);
    EXPECT_EQ(ch.KeyPressed.count(), 1u);
    // The test assigns no ControlPanel: the helicopter finds the controller in the scene by
    // itself.
    EXPECT_EQ(hc.ControlPanel.get(), &ch);
    engine.destroy(heli);
    engine.frame(0.02);
    // A handler left behind would refer to a destroyed component at the next key press.
    EXPECT_EQ(ch.KeyPressed.count(), 0u);
}

TEST_F(Helicopter, EngineForceDrivesRotorsAndEnginePitch) {
    AudioSystem::install(engine, true);
    GameObject& heli = engine.create_object("Heli", nullptr, false);
    auto& hc = heli.add_component<helicopter::HelicopterController>();
    auto& main = engine.create_object("MainRotor", &heli).add_component<helicopter::HeliRotorController>();
    auto& tail = engine.create_object("TailRotor", &heli).add_component<helicopter::HeliRotorController>();
    auto& sound = heli.add_component<AudioSource>();
    hc.MainRotorController = &main;
    hc.SubRotorController = &tail;
    hc.HelicopterSound = &sound;
    heli.set_active(true);
    struct Case {
        float force, main, tail, pitch;
    };
    const Case cases[] = {{0, 0, 0, 0}, {50, 50, 5, 0.5f}, {1800, 1800, 180, 1.2f}, {5000, 3000, 500, 1.2f}, {-4, 0, 0, 0}};
    for (const auto& c : cases) {
        hc.EngineForce(c.force);
        EXPECT_EQ(hc.EngineForce(), c.force) << "not clamped by the helicopter";
        EXPECT_FLOAT_EQ(main.RotarSpeed(), c.main) << c.force;
        EXPECT_FLOAT_EQ(tail.RotarSpeed(), c.tail) << c.force;
        EXPECT_FLOAT_EQ(sound.pitch(), c.pitch) << c.force;
    }
}

// Whether createdRagdoll is set decides if there is anything to undo. Without it the call leaves
// EnableControls alone, so it cannot be used just to hand the controls back.
TEST_F(Helicopter, DestroyRagDollRemovesDebrisAndGivesControlsBack) {
    GameObject& heli = engine.create_object("Heli");
    auto& hc = heli.add_component<helicopter::HelicopterController>();
    hc.EnableControls = false;
    hc.DestroyRagDoll();
    EXPECT_FALSE(hc.EnableControls) << "no debris: nothing changes";
    GameObject& debris = engine.create_object("Debris");
    hc.createdRagdoll = &debris;
    hc.once = true;
    hc.DestroyRagDoll();
    // The frame comes before the checks so that the removal has reached the scene lookup as well
    // as the handle.
    engine.frame(0.02);
    EXPECT_TRUE(hc.EnableControls);
    EXPECT_FALSE(hc.once);
    EXPECT_FALSE(hc.createdRagdoll);
    EXPECT_EQ(engine.find("/Debris"), nullptr);
}

}  // namespace
}  // namespace sky::test
