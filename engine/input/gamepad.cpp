/*
 * Merges the input of all connected controllers into one set of buttons and axes, looked up by
 * name. Events change the held state and raise down and up flags, which queries read until
 * end_frame clears them. Entries are created by the first event for a name and are kept
 * afterwards, while queries never create any. The device list only tracks who is connected; button
 * and axis state is not stored per device.
 */
#include "engine/input/gamepad.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

constexpr std::string_view button_names[] = {"a",          "b",         "x",          "y",          "back",
                                             "guide",      "start",     "leftstick",  "rightstick", "leftshoulder",
                                             "rightshoulder", "dpup",   "dpdown",     "dpleft",     "dpright",
                                             "misc1",      "paddle1",   "paddle2",    "paddle3",    "paddle4",
                                             "touchpad"};
constexpr std::string_view axis_names[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// A stick or trigger this far from rest counts as the player reaching for the controller.
constexpr float use_threshold = 0.5f;

}  // namespace

bool Gamepad::is_button_name(std::string_view name) {
    return std::find(std::begin(button_names), std::end(button_names), name) != std::end(button_names);
}

bool Gamepad::is_axis_name(std::string_view name) {
    return std::find(std::begin(axis_names), std::end(axis_names), name) != std::end(axis_names);
}

void Gamepad::connect(int device, std::string_view name) {
    // A device id announced twice keeps its first entry, so connected() does not count it double.
    for (const auto& d : devices_)
        if (d.id == device) return;
    devices_.push_back({device, std::string(name)});
}

void Gamepad::disconnect(int device) {
    std::erase_if(devices_, [device](const Device& d) { return d.id == device; });
    // Whatever the lost pad held must not stay held; with another pad still there, its next
    // events restore what it holds.
    release_all();
    // While another pad remains, the flag keeps its value, since the player may still be using
    // that one.
    if (devices_.empty()) in_use_ = false;
}

// The reference points into buttons_, so adding another button can invalidate it; callers use it
// at once and do not keep it.
Gamepad::ButtonState& Gamepad::button(std::string_view name) {
    for (auto& b : buttons_)
        if (b.name == name) return b;
    buttons_.push_back({std::string(name)});
    return buttons_.back();
}

const Gamepad::ButtonState* Gamepad::find_button(std::string_view name) const {
    for (const auto& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

void Gamepad::press(std::string_view name) {
    ButtonState& b = button(name);
    // Only a change from released to held raises the flag, so repeated presses do not retrigger
    // it. A press and release within one frame leaves down and up both set with held false, so a
    // quick tap is still seen.
    if (!b.held) b.down = true;
    b.held = true;
    in_use_ = true;
}

void Gamepad::release(std::string_view name) {
    ButtonState& b = button(name);
    if (b.held) b.up = true;
    b.held = false;
}

void Gamepad::set_axis(std::string_view name, float value) {
    // This must come before the clamp, which would let NaN through.
    if (!std::isfinite(value)) value = 0;
    value = std::clamp(value, -1.0f, 1.0f);
    // Small values leave the flag as it is rather than clearing it, so a stick returning to rest
    // does not end controller use.
    if (std::abs(value) >= use_threshold) in_use_ = true;
    for (auto& a : axes_)
        if (a.name == name) {
            a.value = value;
            return;
        }
    axes_.push_back({std::string(name), value});
}

// Held buttons get their up flag just as with a single release, so code waiting for went_up still
// sees one. Axes have no such flags and simply return to 0.
void Gamepad::release_all() {
    for (auto& b : buttons_) {
        if (b.held) b.up = true;
        b.held = false;
    }
    for (auto& a : axes_) a.value = 0;
}

bool Gamepad::held(std::string_view name) const {
    const ButtonState* b = find_button(name);
    return b && b->held;
}

bool Gamepad::went_down(std::string_view name) const {
    const ButtonState* b = find_button(name);
    return b && b->down;
}

bool Gamepad::went_up(std::string_view name) const {
    const ButtonState* b = find_button(name);
    return b && b->up;
}

float Gamepad::axis(std::string_view name) const {
    for (const auto& a : axes_)
        if (a.name == name) return a.value;
    return 0;
}

void Gamepad::end_frame() {
    // Held is left alone, so a button kept down goes on reading as held without a new down flag.
    for (auto& b : buttons_) b.down = b.up = false;
}

}  // namespace sky
