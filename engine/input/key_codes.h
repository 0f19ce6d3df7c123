#pragma once
// The keys and controller inputs a player can bind, each with the number it is stored as and
// the label the game shows for it. Keys are stored as SDL's key codes and pad inputs as SDL's
// button numbers (triggers as 100 + SDL's axis number), so a stored binding means the same key
// whatever the order of these tables. Esc and the controller's B and Back stay the back keys
// and cannot be bound, so the player can always get back out.
#include <string_view>

namespace sky {

struct BindableKey {
    int code;                // SDL_Keycode
    std::string_view name;   // the name SDL gives it (what Keyboard is told)
    std::string_view label;  // what the game shows ("SPACE", "\u2191")
};

struct BindablePadInput {
    int code;
    std::string_view name;   // SDL's game controller name ("a", "leftshoulder", "righttrigger")
    std::string_view label;  // "A", "LB", "RT"
};

// Null when the code or name is not a bindable key (or input).
const BindableKey* bindable_key(int code);
const BindableKey* bindable_key(std::string_view sdl_name);
const BindablePadInput* bindable_pad_input(int code);
const BindablePadInput* bindable_pad_input(std::string_view sdl_name);

// Every entry, for tests and the extraction of the labels.
template <typename Fn>
void for_each_bindable_key(Fn&& fn);
template <typename Fn>
void for_each_bindable_pad_input(Fn&& fn);

namespace key_codes_detail {
extern const BindableKey keys[];
extern const int key_count;
extern const BindablePadInput pad_inputs[];
extern const int pad_input_count;
}  // namespace key_codes_detail

template <typename Fn>
void for_each_bindable_key(Fn&& fn) {
    for (int i = 0; i < key_codes_detail::key_count; ++i) fn(key_codes_detail::keys[i]);
}
template <typename Fn>
void for_each_bindable_pad_input(Fn&& fn) {
    for (int i = 0; i < key_codes_detail::pad_input_count; ++i) fn(key_codes_detail::pad_inputs[i]);
}

}  // namespace sky
