// The window's events as the engine receives them: key names, the back key, the mouse as
// pointer 0, each finger as a pointer of its own, and quitting. Events are posted to SDL's
// queue (found in the SDL library the engine already loaded), so the real pump handles them.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/services/device.h"
#include "engine/window/window.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

// Sees each frame's input as the rest of the frame does: the pointer events (the engine
// empties the queue after the input phase) and the keys that went down.
struct InputLog : EngineSystem {
    Engine& engine;
    std::vector<PointerEvent> events;
    bool back = false;
    bool left_down = false;
    explicit InputLog(Engine& e) : engine(e) {}
    void input_phase() override {
        const auto& e = engine.pointers().events();
        events.insert(events.end(), e.begin(), e.end());
        back = engine.keyboard().back_went_down();
        left_down = engine.keyboard().went_down("Left");
    }
};

struct WindowEvents : ::testing::Test {
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
    std::shared_ptr<Window> window;
    InputLog* log = nullptr;
    int (*push)(SDL_Event*) = nullptr;

    void SetUp() override {
        WindowConfig config;
        config.width = 200;
        config.height = 100;
        config.offscreen = true;
        std::string why;
        window = Window::open(config, why);
        if (!window) GTEST_SKIP() << "no offscreen surface: " << why;
        push = reinterpret_cast<int (*)(SDL_Event*)>(dlsym(RTLD_DEFAULT, "SDL_PushEvent"));
        ASSERT_TRUE(push);
        window->attach(engine);
        log = &engine.add_system<InputLog>(engine);
    }
    void key(Uint32 type, SDL_Keycode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.repeat = repeat;
        push(&e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(&e);
    }
    void mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        push(&e);
    }
};

TEST_F(WindowEvents, KeysArriveByNameAndBothBackKeysAreTheBackKey) {
    key(SDL_KEYDOWN, SDLK_w);
    key(SDL_KEYDOWN, SDLK_LEFT);
    engine.frame(1.0 / 60.0);
    EXPECT_TRUE(engine.keyboard().held("W"));
    EXPECT_TRUE(engine.keyboard().held("Left"));
    EXPECT_TRUE(log->left_down);
    EXPECT_FALSE(log->back);
    key(SDL_KEYUP, SDLK_w);
    key(SDL_KEYDOWN, SDLK_LEFT, true);  // a repeat is not a new press
    engine.frame(1.0 / 60.0);
    EXPECT_FALSE(engine.keyboard().held("W"));
    EXPECT_TRUE(engine.keyboard().held("Left"));
    EXPECT_FALSE(log->left_down);
    for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        key(SDL_KEYDOWN, back);
        engine.frame(1.0 / 60.0);
        EXPECT_TRUE(log->back) << "key code " << back;
        key(SDL_KEYUP, back);
        engine.frame(1.0 / 60.0);
    }
}

TEST_F(WindowEvents, MouseIsPointerZeroAndEachFingerHasItsOwnId) {
    using T = PointerEvent::Type;
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouse(SDL_MOUSEMOTION, 12, 22);
    mouse(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT);  // only the left button points
    mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID);  // a touch seen as a mouse: once is enough
    finger(SDL_FINGERDOWN, 777, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 42, 0.25f, 0.75f);
    finger(SDL_FINGERMOTION, 777, 0.6f, 0.5f);
    finger(SDL_FINGERUP, 777, 0.6f, 0.5f);
    finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f);  // takes the lifted finger's id
    mouse(SDL_MOUSEBUTTONUP, 12, 22);
    engine.frame(1.0 / 60.0);
    struct Want {
        T type;
        int id;
        Vec2 at;
    };
    const Want want[] = {
        {T::Down, 0, {10, 20}}, {T::Move, 0, {12, 22}}, {T::Down, 1, {100, 50}}, {T::Down, 2, {50, 75}},
        {T::Move, 1, {120, 50}}, {T::Up, 1, {120, 50}}, {T::Down, 1, {20, 10}},  {T::Up, 0, {12, 22}},
    };
    ASSERT_EQ(log->events.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(log->events[i].type, want[i].type) << i;
        EXPECT_EQ(log->events[i].id, want[i].id) << i;
        EXPECT_NEAR(log->events[i].position.x, want[i].at.x, 0.01) << i;
        EXPECT_NEAR(log->events[i].position.y, want[i].at.y, 0.01) << i;
    }
    EXPECT_EQ(engine.pointers().window_size, Vec2(200, 100));
}

TEST_F(WindowEvents, ClosingTheWindowAsksToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(&e);
    EXPECT_FALSE(engine.device().quit_requested());
    engine.frame(1.0 / 60.0);
    EXPECT_TRUE(engine.device().quit_requested());
}

}  // namespace
}  // namespace sky::test
