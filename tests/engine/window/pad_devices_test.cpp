// Game controllers through SDL's game controller layer, with SDL's virtual joystick standing in
// for a pad: plugged in while the game runs, its buttons and sticks by their common names,
// pulled out again, all without a restart. The SDL calls are found in the library the engine
// already loaded, as the window event tests do.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/window/window.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

template <class F>
F sdl(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

struct PadDevicesTest : ::testing::Test {
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
    std::shared_ptr<Window> window;
    int (*attach)(const SDL_VirtualJoystickDesc*) = sdl<int (*)(const SDL_VirtualJoystickDesc*)>("SDL_JoystickAttachVirtualEx");
    int (*detach)(int) = sdl<int (*)(int)>("SDL_JoystickDetachVirtual");
    SDL_Joystick* (*open)(int) = sdl<SDL_Joystick* (*)(int)>("SDL_JoystickOpen");
    void (*close)(SDL_Joystick*) = sdl<void (*)(SDL_Joystick*)>("SDL_JoystickClose");
    int (*set_button)(SDL_Joystick*, int, Uint8) = sdl<int (*)(SDL_Joystick*, int, Uint8)>("SDL_JoystickSetVirtualButton");
    int (*set_axis)(SDL_Joystick*, int, Sint16) = sdl<int (*)(SDL_Joystick*, int, Sint16)>("SDL_JoystickSetVirtualAxis");

    void SetUp() override {
        WindowConfig config;
        config.width = 200;
        config.height = 100;
        config.offscreen = true;
        config.gamepads = true;
        // The offscreen surface never has the input focus, and SDL hands controller input
        // only to a focused window unless told otherwise.
        auto set_hint = sdl<SDL_bool (*)(const char*, const char*)>("SDL_SetHint");
        ASSERT_TRUE(set_hint);
        set_hint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        std::string why;
        window = Window::open(config, why);
        if (!window) GTEST_SKIP() << "no offscreen surface: " << why;
        ASSERT_TRUE(attach && detach && open && close && set_button && set_axis);
        window->attach(engine);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60.0);
    }
};

TEST_F(PadDevicesTest, AVirtualPadIsPickedUpWorksAndIsDroppedWithoutARestart) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Test Pad";
    const int index = attach(&desc);
    ASSERT_GE(index, 0) << "SDL made no virtual joystick";
    SDL_Joystick* joy = open(index);
    ASSERT_NE(joy, nullptr);
    frames(2);
    ASSERT_EQ(engine.gamepad().connected(), 1) << "plugged in while running";

    set_button(joy, SDL_CONTROLLER_BUTTON_A, 1);
    set_button(joy, SDL_CONTROLLER_BUTTON_START, 1);
    set_axis(joy, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    set_axis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frames(2);
    EXPECT_TRUE(engine.gamepad().held("a"));
    EXPECT_TRUE(engine.gamepad().held("start"));
    EXPECT_FLOAT_EQ(engine.gamepad().axis("leftx"), -1.0f);
    EXPECT_FLOAT_EQ(engine.gamepad().axis("righttrigger"), 1.0f);
    EXPECT_TRUE(engine.gamepad().in_use());

    set_button(joy, SDL_CONTROLLER_BUTTON_A, 0);
    frames(2);
    EXPECT_FALSE(engine.gamepad().held("a"));

    close(joy);
    detach(index);
    frames(2);
    EXPECT_EQ(engine.gamepad().connected(), 0) << "pulled out while running";
    EXPECT_FALSE(engine.gamepad().held("start")) << "nothing stays held";
    EXPECT_EQ(engine.gamepad().axis("leftx"), 0.0f);
}

}  // namespace
}  // namespace sky::test
