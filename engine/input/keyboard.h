#pragma once
// Key state by the names SDL gives keys ("W", "Space", "Escape", "Up", "Left Shift"). Events fed
// between frames count for the next frame; "went down" and "went up" last one frame.
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Keyboard {
public:
    void press(std::string_view key);
    void release(std::string_view key);
    void release_all();
    bool held(std::string_view key) const;
    bool went_down(std::string_view key) const;
    bool went_up(std::string_view key) const;
    // Any key went down this frame.
    bool any_went_down() const;
    // The back key: Escape on the desktop, the system back button on Android.
    bool back_went_down() const { return went_down("Escape") || went_down("AC Back"); }
    void end_frame();

    // Every key seen so far, with this frame's state: for recording what was pressed.
    template <class F>
    void for_each_key(F&& f) const {
        for (const auto& k : keys_) f(std::string_view(k.name), k.held, k.down, k.up);
    }

private:
    struct KeyState {
        std::string name;
        bool held = false;
        bool down = false;
        bool up = false;
    };
    KeyState* find(std::string_view key);
    const KeyState* find(std::string_view key) const;
    KeyState& get(std::string_view key);
    std::vector<KeyState> keys_;
};

}  // namespace sky
