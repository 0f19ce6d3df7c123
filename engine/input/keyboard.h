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
    bool any_went_down() const;
    // The back key: Escape on the desktop, the system back button on Android.
    bool back_went_down() const { return went_down("Escape") || went_down("AC Back"); }
    void end_frame();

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
