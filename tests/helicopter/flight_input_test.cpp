// Flight input: the command array built each fixed step from the key table and the joystick,
// the joystick's backward push, the hold buttons, and the stand-alone ControlPanel.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/input/bindings.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/canvas_handler.h"
#include "helicopter/control_panel.h"
#include "helicopter/simple_touch_controller.h"
#include "hub/game_actions.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

using hub::PressedKeyCode;
using P = PressedKeyCode;

// Tests that expect exactly one array after a frame rely on this length matching the fixed step.
constexpr double one_step = 0.02;  // a frame of exactly one fixed step

class FlightInput : public ::testing::Test {
protected:
    // Builds a controller with a stick and a bare body in place of a helicopter. Without gravity
    // and drag, only the joystick's backward push can change the body's velocity, so any velocity
    // after a step is that push.
    FlightInput() {
        GameObject& stick = engine.create_object("Joystick");
        stc = &stick.add_component<helicopter::SimpleTouchController>();
        player = &engine.create_object("Heli");
        body = &player->add_component<Rigidbody>();
        body->set_use_gravity(false);
        body->set_mass(4);
        body->set_drag(0);
        player->add_component<BoxCollider>();
        // Inactive until the joystick and the player are assigned, so the controller wakes with
        // both in place.
        GameObject& o = engine.create_object("GameController", nullptr, false);
        ch = &o.add_component<game::canvas_handler>();
        ch->STC = stc;
        ch->Player = player;
        o.set_active(true);
        // Each delivered array is copied whole, empty ones included, so the size of arrays is the
        // number of deliveries since the last clear().
        ch->KeyPressed.subscribe([this](hub::PressedKeys keys) {
            arrays.emplace_back(keys.begin(), keys.end());
        });
    }
    // The scene is emptied before any member is destroyed. The listener above writes to arrays,
    // which would otherwise be gone before the engine, since members are destroyed in reverse
    // order.
    ~FlightInput() override { engine.clear_scene(); }

    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
    // These pointers own nothing; the engine's scene owns the objects.
    helicopter::SimpleTouchController* stc;
    GameObject* player;
    Rigidbody* body;
    game::canvas_handler* ch;
    std::vector<std::vector<PressedKeyCode>> arrays;
};

TEST_F(FlightInput, CommandArrayOrderAndJoystickThresholds) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        Vec2 stick;
        std::vector<PressedKeyCode> expected;
        bool pushed;
    };
    // Keys come out in table order whatever the order of pressing: D then A gives left, right.
    // Duplicates stay, so W with the stick forward gives forward twice. The stick limits are
    // strict: 0.2 sideways and 0.1 forward do nothing, while 0.21 and 0.11 do. Pulling back adds
    // no command and only pushes the body, so S with the stick back gives a single back command.
    const Case cases[] = {
        {"nothing held", {}, {0, 0}, {}, false},
        {"A and D", {"D", "A"}, {0, 0}, {P::LeftPressed, P::RightPressed}, false},
        {"W and stick forward", {"W"}, {0, 0.5f}, {P::ForwardPressed, P::ForwardPressed}, false},
        {"every key in table order", {"E", "Q", "D", "A", "S", "W", "C", "Space"}, {0, 0},
         {P::SpeedUpPressed, P::SpeedDownPressed, P::ForwardPressed, P::BackPressed, P::LeftPressed, P::RightPressed,
          P::TurnLeftPressed, P::TurnRightPressed},
         false},
        {"stick sideways exactly 0.2", {}, {0.2f, 0}, {}, false},
        {"stick right beyond 0.2", {}, {0.21f, 0}, {P::RightPressed}, false},
        {"stick left exactly -0.2", {}, {-0.2f, 0}, {}, false},
        {"stick left beyond -0.2", {}, {-0.21f, 0}, {P::LeftPressed}, false},
        {"stick forward exactly 0.1", {}, {0, 0.1f}, {}, false},
        {"stick forward beyond 0.1", {}, {0, 0.11f}, {P::ForwardPressed}, false},
        {"stick back exactly -0.1", {}, {0, -0.1f}, {}, false},
        {"stick back beyond -0.1: push only", {}, {0, -0.11f}, {}, true},
        {"S and stick back", {"S"}, {0, -1}, {P::BackPressed}, true},
        {"keys first, then the stick", {"D", "W"}, {-0.8f, 0.8f},
         {P::ForwardPressed, P::RightPressed, P::LeftPressed, P::ForwardPressed}, false},
        {"other keys do nothing", {"X", "Up", "Left Shift"}, {0, 0}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* k : c.keys) engine.keyboard().press(k);
        stc->movementVector = c.stick;
        // Without drag a push from one row would carry into the next, so the body is stopped
        // before each frame.
        body->set_velocity({0, 0, 0});
        arrays.clear();
        engine.frame(one_step);
        ASSERT_EQ(arrays.size(), 1u);
        EXPECT_EQ(arrays[0], c.expected);
        EXPECT_EQ(body->velocity() != Vec3(0, 0, 0), c.pushed);
        engine.keyboard().release_all();
        // A frame of no length takes in the released keys without adding flight time before the
        // next row.
        engine.frame(0);
    }
}

// A controller's right stick turns as Q and E do, past half way, after the keys of the table.
TEST_F(FlightInput, ControllerRightStickTurns) {
    struct Case {
        float rightx;
        const char* key;
        std::vector<PressedKeyCode> expected;
    };
    // Half way is strict as well: 0.5 gives nothing and 0.51 turns. Opposite turns do not cancel,
    // so Q with the stick to the right delivers both commands, the key's first.
    const Case cases[] = {
        {0.5f, nullptr, {}},
        {0.51f, nullptr, {P::TurnRightPressed}},
        {-0.8f, nullptr, {P::TurnLeftPressed}},
        {0.8f, "Q", {P::TurnLeftPressed, P::TurnRightPressed}},
    };
    // The controller stays connected through the rows, and each row overwrites the axis value of
    // the one before.
    engine.gamepad().connect(0, "pad");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rightx);
        if (c.key) engine.keyboard().press(c.key);
        engine.gamepad().set_axis("rightx", c.rightx);
        arrays.clear();
        engine.frame(one_step);
        ASSERT_EQ(arrays.size(), 1u);
        EXPECT_EQ(arrays[0], c.expected);
        engine.keyboard().release_all();
    }
}

TEST_F(FlightInput, AnEmptyArrayArrivesEveryStep) {
    // Thirty frames of 1/60 s are half a second, about 25 steps of 0.02 s. The lower bound of 20
    // leaves room for rounding, and the exact comparison uses the engine's own step count.
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);
    const auto steps = engine.time().fixed_step_count();
    EXPECT_GT(steps, 20);
    EXPECT_EQ(static_cast<long long>(arrays.size()), steps);
    for (const auto& a : arrays) EXPECT_TRUE(a.empty());
}

TEST_F(FlightInput, BackwardPushIsExactly500AlongTheBodysOwnBack) {
    player->transform().set_rotation(quat_from_euler({0, 90, 0}));  // body -Z is world -X
    stc->movementVector = {0, -0.6f};
    engine.frame(one_step);
    // A force of 500 over 0.02 s on a mass of 4 changes the speed by 2.5. The stick is at -0.6, so
    // a push scaled by the stick would give 1.5 and fail.
    const float dv = 500 * 0.02f / 4;
    EXPECT_NEAR(body->velocity().x, -dv, 1e-4);
    EXPECT_NEAR(body->velocity().y, 0, 1e-5);
    EXPECT_NEAR(body->velocity().z, 0, 1e-4);
    // No spin means that the push acts through the centre of mass and not at an offset point.
    EXPECT_NEAR(glm::length(body->angular_velocity()), 0, 1e-5);
    // Without a helicopter the push is skipped and the array still arrives.
    ch->Player.reset();
    body->set_velocity({0, 0, 0});
    arrays.clear();
    engine.frame(one_step);
    EXPECT_EQ(body->velocity(), Vec3(0, 0, 0));
    EXPECT_EQ(arrays.size(), 1u);
}

TEST_F(FlightInput, NothingIsBuiltWhilePaused) {
    engine.frame(0);  // the controller starts, on the main menu at time scale 1
    arrays.clear();
    engine.time().set_time_scale(0);
    // At normal speed these ten frames would hold about eight fixed steps, so an empty list shows
    // that the pause stopped them.
    for (int i = 0; i < 10; ++i) engine.frame(1.0 / 60);
    EXPECT_TRUE(arrays.empty());
}

TEST_F(FlightInput, HoldButtonsStoreTheirArgumentAndResetInputClearsAll) {
    const char* handlers[] = {"SpeedUpClick", "SpeedDownClick", "LeftTurnClick", "RightTurnClick", "LeftClick", "RightClick"};
    // The buttons call these handlers by name with a bool argument, so the test takes the same
    // route. ASSERT stops it at the first name that is not found.
    for (const char* h : handlers) ASSERT_TRUE(call_method(*ch, h, MethodArg{true})) << h;
    auto flags = [&] {
        // The flags are listed in the same order as the handlers above: speed, then turning, then
        // sideways.
        return std::vector<bool>{ch->speedUpkey, ch->speedDownkey, ch->LeftTurnKey, ch->RightTurnKey, ch->LeftKey, ch->RightKey};
    };
    EXPECT_EQ(flags(), std::vector<bool>(6, true));
    call_method(*ch, "LeftTurnClick", MethodArg{false});
    EXPECT_FALSE(ch->LeftTurnKey);
    ASSERT_TRUE(call_method(*ch, "ResetInput"));
    EXPECT_EQ(flags(), std::vector<bool>(6, false));
    // Flags are read by the helicopter, never put into the array.
    ch->SpeedUpClick(true);
    arrays.clear();
    engine.frame(one_step);
    EXPECT_TRUE(arrays.at(0).empty());
}

TEST_F(FlightInput, AHoldButtonPressesTrueAndReleasesFalse) {
    GameObject& canvas = engine.create_object("Canvas");
    canvas.add_component<Canvas>();
    GameObject& b = engine.create_object("SpeedUp", &canvas);
    b.add_component<RectTransform>().size_delta = {100, 100};
    b.add_component<Image>();
    auto& button = b.add_component<Button>();
    // An entry holds the target, the method name and the argument passed to it. The same method
    // serves press and release, and only the bool differs.
    button.on_press.push_back({ch, "SpeedUpClick", true});
    button.on_release.push_back({ch, "SpeedUpClick", false});
    ui_system(engine);
    // The point has to lie inside the 100 by 100 button, or neither handler runs. Press and
    // release each get a frame of their own, so the flag can be seen in both states.
    engine.pointers().push({PointerEvent::Type::Down, 0, {640, 360}});
    engine.frame(one_step);
    EXPECT_TRUE(ch->speedUpkey);
    engine.pointers().push({PointerEvent::Type::Up, 0, {640, 360}});
    engine.frame(one_step);
    EXPECT_FALSE(ch->speedUpkey);
    // A button that vanishes under the finger releases it too.
    engine.pointers().push({PointerEvent::Type::Down, 0, {640, 360}});
    engine.frame(one_step);
    ASSERT_TRUE(ch->speedUpkey);
    b.set_active(false);
    // No frame runs after the button is hidden, so the release must come from the deactivation
    // itself. Otherwise the flag would stay set with no button left to clear it.
    EXPECT_FALSE(ch->speedUpkey);
}

TEST_F(FlightInput, KeyBindingsAreReadOnlyWhenTheControllerIsCreated) {
    GameObject& o = engine.create_object("Other", nullptr, false);
    auto& other = o.add_component<game::canvas_handler>();
    // Set while the object is still inactive; activating it fills keyCodes from these fields. The
    // later change to Tab therefore never reaches the table, and Return goes on working.
    other.SpeedUp = "Return";
    o.set_active(true);
    EXPECT_EQ(other.keyCodes.front(), "Return");
    other.SpeedUp = "Tab";  // too late
    std::vector<PressedKeyCode> got;
    other.KeyPressed.subscribe([&](hub::PressedKeys keys) { got.assign(keys.begin(), keys.end()); });
    engine.keyboard().press("Return");
    engine.frame(one_step);
    EXPECT_EQ(got, std::vector<PressedKeyCode>{P::SpeedUpPressed});
}

// The player's bindings replace the keys of the table at once, survive the controller being
// made again (the next run's), and a reset brings the scene's keys back.
TEST_F(FlightInput, TheKeyTableFollowsThePlayersBindings) {
    InputBindings& bindings = hub::game_bindings(engine);
    // Keys are bound by code, while keyCodes holds key names: the code for j appears there as J.
    ASSERT_TRUE(bindings.bind(hub::action::EngineUp, BindingDevice::Keyboard, 'j'));
    ASSERT_TRUE(bindings.bind(hub::action::TurnLeft, BindingDevice::Keyboard, keycode::left));
    // Returns the array of the frame in which the key is down. The second frame only releases the
    // key, so its array is left out, and a missing delivery counts as no commands.
    auto commands_with = [&](const char* key) {
        engine.keyboard().press(key);
        arrays.clear();
        engine.frame(one_step);
        engine.keyboard().release(key);
        engine.frame(one_step);
        return arrays.empty() ? std::vector<PressedKeyCode>{} : arrays.front();
    };
    EXPECT_EQ(commands_with("J"), std::vector<PressedKeyCode>{P::SpeedUpPressed});
    EXPECT_EQ(commands_with("Space"), std::vector<PressedKeyCode>{}) << "the old key no longer works";
    EXPECT_EQ(commands_with("Left"), std::vector<PressedKeyCode>{P::TurnLeftPressed});
    EXPECT_EQ(ch->keyCodes[0], "J");

    // This controller is created after the bindings changed, so its table starts with them: index
    // 0 is speed up and index 6 turn left.
    GameObject& o = engine.create_object("NextRun", nullptr, false);
    auto& next = o.add_component<game::canvas_handler>();
    o.set_active(true);
    EXPECT_EQ(next.keyCodes[0], "J");
    EXPECT_EQ(next.keyCodes[6], "Left");

    bindings.reset_to_defaults();
    // The first controller has lived through both changes, so the reset reaches a running table
    // without making it again.
    EXPECT_EQ(commands_with("Space"), std::vector<PressedKeyCode>{P::SpeedUpPressed});
    EXPECT_EQ(ch->keyCodes[6], "Q");
}

class ControlPanelInput : public ::testing::Test {
protected:
    ~ControlPanelInput() override { engine.clear_scene(); }
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
};

TEST_F(ControlPanelInput, OwnThresholdsBackCommandAndSpawn) {
    // The template stays outside the scene and is owned by this test. The checks below go through
    // panel.Player, the helicopter the panel provides.
    auto heli = engine.create_detached("Heli");
    auto& body = heli->add_component<Rigidbody>();
    body.set_use_gravity(false);
    GameObject& spawn = engine.create_object("Spawn");
    spawn.transform().set_position({5, 6, 7});
    // Turned by 45 degrees on purpose: the identity rotation expected below shows that only the
    // position of the spawn object is used.
    spawn.transform().set_rotation(quat_from_euler({0, 45, 0}));
    GameObject& stick = engine.create_object("Joystick");
    auto& stc = stick.add_component<helicopter::SimpleTouchController>();
    GameObject& o = engine.create_object("Panel", nullptr, false);
    auto& panel = o.add_component<helicopter::ControlPanel>();
    panel.STC = &stc;
    panel.PlayerPrefabs = {heli.get()};
    panel.playerpositiontocreate = &spawn;
    o.set_active(true);
    // The instance is set as soon as the panel is activated, before any frame; the player is
    // checked after the first one.
    EXPECT_EQ(helicopter::ControlPanel::Instance, &panel);
    engine.frame(one_step);
    ASSERT_TRUE(panel.Player);
    EXPECT_EQ(panel.Player->transform().position(), Vec3(5, 6, 7));
    EXPECT_EQ(panel.Player->transform().rotation(), quat_identity());

    struct Case {
        Vec2 stick;
        std::vector<PressedKeyCode> expected;
    };
    // The sideways limit is 0.3 here and not the controller's 0.2, so 0.21 gives nothing. Pulling
    // back gives a real back command, and with both axes in use the sideways command comes first.
    const Case cases[] = {
        {{0.3f, 0}, {}},
        {{0.31f, 0}, {P::RightPressed}},
        {{-0.31f, 0}, {P::LeftPressed}},
        {{0.21f, 0}, {}},
        {{0, 0.11f}, {P::ForwardPressed}},
        {{0, -0.11f}, {P::BackPressed}},
        {{-0.9f, -0.9f}, {P::LeftPressed, P::BackPressed}},
    };
    std::vector<PressedKeyCode> got;
    // Each delivery replaces the last one. The fourth row relies on this: its empty array has to
    // wipe out the left command of the row before.
    panel.KeyPressed.subscribe([&](hub::PressedKeys keys) { got.assign(keys.begin(), keys.end()); });
    for (const auto& c : cases) {
        stc.movementVector = c.stick;
        engine.frame(one_step);
        EXPECT_EQ(got, c.expected) << c.stick.x << ", " << c.stick.y;
    }
    EXPECT_EQ(panel.Player->get_component<Rigidbody>()->velocity(), Vec3(0, 0, 0)) << "no backward push";
    engine.destroy(o);
    // The destruction takes effect in this frame, and it needs no time to pass for the instance to
    // be cleared.
    engine.frame(0);
    EXPECT_EQ(helicopter::ControlPanel::Instance, nullptr);
}

}  // namespace
}  // namespace sky::test
