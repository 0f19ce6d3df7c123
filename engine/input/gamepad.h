#pragma once
// The game controller as the game sees it: buttons and axes by the names SDL's game controller
// layer gives them ("a", "b", "start", "dpup", "leftshoulder"; "leftx", "lefty", "righttrigger").
// Every connected controller feeds the same state, so a second pad simply works too. Events fed
// between frames count for the next frame; "went down" and "went up" last one frame, like keys.
//
// Sticks read -1..1 with +x right and +y down (SDL's convention); triggers read 0..1. Unplugging
// the last controller lets go of everything at once.
//
// `in_use()` says which device the player touched last: it turns on with a button or a stick
// pushed past half way, and off with a key, a mouse button or a finger. Menus show their focus
// and the HUD shows controller hints while it is on.
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Gamepad {
public:
    // Pointer ids the controller works the UI with; fingers and the mouse stay below them.
    static constexpr int pointer_base = 200;

    void connect(int device, std::string_view name);
    void disconnect(int device);
    int connected() const { return static_cast<int>(devices_.size()); }
    // The name of the first connected controller ("" when none).
    std::string name() const { return devices_.empty() ? std::string() : devices_.front().name; }

    void press(std::string_view button);
    void release(std::string_view button);
    void set_axis(std::string_view axis, float value);
    void release_all();

    bool held(std::string_view button) const;
    bool went_down(std::string_view button) const;
    bool went_up(std::string_view button) const;
    float axis(std::string_view axis) const;

    bool in_use() const { return in_use_; }
    void set_in_use(bool on) { in_use_ = on; }
    void end_frame();

    // Every button and axis touched so far, in the order first touched (a recorder walks them).
    template <typename Fn>  // fn(name, held, went_down, went_up)
    void for_each_button(Fn&& fn) const {
        for (const auto& b : buttons_) fn(std::string_view(b.name), b.held, b.down, b.up);
    }
    template <typename Fn>  // fn(name, value)
    void for_each_axis(Fn&& fn) const {
        for (const auto& a : axes_) fn(std::string_view(a.name), a.value);
    }

    // SDL's names, for checking script lines.
    static bool is_button_name(std::string_view name);
    static bool is_axis_name(std::string_view name);

private:
    struct Device {
        int id;
        std::string name;
    };
    struct ButtonState {
        std::string name;
        bool held = false, down = false, up = false;
    };
    struct AxisState {
        std::string name;
        float value = 0;
    };
    ButtonState& button(std::string_view name);
    const ButtonState* find_button(std::string_view name) const;

    std::vector<Device> devices_;
    std::vector<ButtonState> buttons_;
    std::vector<AxisState> axes_;
    bool in_use_ = false;
};

}  // namespace sky
