#pragma once
// The few device controls the game asks for: keeping the screen awake during play, and quitting.
#include <atomic>
#include <functional>

namespace sky {

class Device {
public:
    // Sleep timeouts as the game states them; on the desktop any other value acts like
    // system_setting, since a program cannot set the screen saver's delay.
    static constexpr int never_sleep = -1;
    static constexpr int system_setting = -2;

    void set_sleep_timeout(int timeout);
    int sleep_timeout() const { return sleep_timeout_; }

    void set_keep_screen_awake(bool awake) { set_sleep_timeout(awake ? never_sleep : system_setting); }
    bool keep_screen_awake() const { return sleep_timeout_ == never_sleep; }

    // The window layer applies the state here (e.g. SDL_DisableScreenSaver). It is called at
    // once with the current state, since the window usually comes up after the game set it,
    // and then on every change.
    void set_keep_awake_hook(std::function<void(bool awake)> hook);

    // Fullscreen, for the settings screen: the window layer hands over how to read and switch
    // it; without a window (headless, offscreen) it cannot switch.
    void set_fullscreen_hooks(std::function<bool()> get, std::function<void(bool)> set) {
        get_fullscreen_ = std::move(get);
        set_fullscreen_ = std::move(set);
    }
    bool can_switch_fullscreen() const { return get_fullscreen_ && set_fullscreen_; }
    bool fullscreen() const { return get_fullscreen_ && get_fullscreen_(); }
    void set_fullscreen(bool on) {
        if (set_fullscreen_) set_fullscreen_(on);
    }

    // The screen's dots per inch as the window layer reads it; 0 when unknown (no window).
    float screen_dpi() const { return screen_dpi_; }
    void set_screen_dpi(float dpi) { screen_dpi_ = dpi; }

    // Safe from a signal handler: it only sets a lock-free flag the main loop polls.
    void request_quit() { quit_.store(true, std::memory_order_relaxed); }
    bool quit_requested() const { return quit_.load(std::memory_order_relaxed); }

private:
    int sleep_timeout_ = system_setting;
    float screen_dpi_ = 0;
    std::function<void(bool)> hook_;
    std::function<bool()> get_fullscreen_;
    std::function<void(bool)> set_fullscreen_;
    std::atomic<bool> quit_{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
};

}  // namespace sky
