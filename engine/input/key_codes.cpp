/*
 * Holds the keys and controller inputs a player may bind, and finds a row by code or by name.
 * InputBindings tests stored and new codes against these tables, so a row's presence is what makes
 * an input bindable. Each row gives the code that is saved, the SDL name used to ask for the
 * input's state, and the label to show. Codes and names must stay unique within a table, because a
 * search stops at the first match. Removing a row or changing its code sends players who had
 * stored the old code back to the action's default.
 */
#include "engine/input/key_codes.h"

#include <algorithm>
#include <iterator>

namespace sky {
namespace key_codes_detail {

// SDL_Keycode values (letters, digits and the printable keys are their characters; the others
// are their scancode with bit 30 set) and the names SDL_GetKeyName gives them. Escape, the
// system's back key, is left out on purpose.
const BindableKey keys[] = {
    {97, "A", "A"},
    {98, "B", "B"},
    {99, "C", "C"},
    {100, "D", "D"},
    {101, "E", "E"},
    {102, "F", "F"},
    {103, "G", "G"},
    {104, "H", "H"},
    {105, "I", "I"},
    {106, "J", "J"},
    {107, "K", "K"},
    {108, "L", "L"},
    {109, "M", "M"},
    {110, "N", "N"},
    {111, "O", "O"},
    {112, "P", "P"},
    {113, "Q", "Q"},
    {114, "R", "R"},
    {115, "S", "S"},
    {116, "T", "T"},
    {117, "U", "U"},
    {118, "V", "V"},
    {119, "W", "W"},
    {120, "X", "X"},
    {121, "Y", "Y"},
    {122, "Z", "Z"},
    {48, "0", "0"},
    {49, "1", "1"},
    {50, "2", "2"},
    {51, "3", "3"},
    {52, "4", "4"},
    {53, "5", "5"},
    {54, "6", "6"},
    {55, "7", "7"},
    {56, "8", "8"},
    {57, "9", "9"},
    {0x4000003a, "F1", "F1"},
    {0x4000003b, "F2", "F2"},
    {0x4000003c, "F3", "F3"},
    {0x4000003d, "F4", "F4"},
    {0x4000003e, "F5", "F5"},
    {0x4000003f, "F6", "F6"},
    {0x40000040, "F7", "F7"},
    {0x40000041, "F8", "F8"},
    {0x40000042, "F9", "F9"},
    {0x40000043, "F10", "F10"},
    {0x40000044, "F11", "F11"},
    {0x40000045, "F12", "F12"},
    {0x40000052, "Up", "\u2191"},
    {0x40000051, "Down", "\u2193"},
    {0x40000050, "Left", "\u2190"},
    {0x4000004f, "Right", "\u2192"},
    {32, "Space", "SPACE"},
    {13, "Return", "ENTER"},
    {9, "Tab", "TAB"},
    {8, "Backspace", "BACKSPACE"},
    {0x400000e1, "Left Shift", "L SHIFT"},
    {0x400000e5, "Right Shift", "R SHIFT"},
    {0x400000e0, "Left Ctrl", "L CTRL"},
    {0x400000e4, "Right Ctrl", "R CTRL"},
    {0x400000e2, "Left Alt", "L ALT"},
    {0x400000e6, "Right Alt", "R ALT"},
    {0x40000049, "Insert", "INSERT"},
    {127, "Delete", "DELETE"},
    {0x4000004a, "Home", "HOME"},
    {0x4000004d, "End", "END"},
    {0x4000004b, "PageUp", "PAGE UP"},
    {0x4000004e, "PageDown", "PAGE DOWN"},
    {44, ",", ","},
    {46, ".", "."},
    {45, "-", "-"},
    {61, "=", "="},
    {47, "/", "/"},
    {59, ";", ";"},
    {39, "'", "'"},
    {91, "[", "["},
    {93, "]", "]"},
    {92, "\\", "\\"},
    {96, "`", "`"},
    {0x40000059, "Keypad 1", "NUM 1"},
    {0x4000005a, "Keypad 2", "NUM 2"},
    {0x4000005b, "Keypad 3", "NUM 3"},
    {0x4000005c, "Keypad 4", "NUM 4"},
    {0x4000005d, "Keypad 5", "NUM 5"},
    {0x4000005e, "Keypad 6", "NUM 6"},
    {0x4000005f, "Keypad 7", "NUM 7"},
    {0x40000060, "Keypad 8", "NUM 8"},
    {0x40000061, "Keypad 9", "NUM 9"},
    {0x40000062, "Keypad 0", "NUM 0"},
    {0x40000054, "Keypad /", "NUM /"},
    {0x40000055, "Keypad *", "NUM *"},
    {0x40000056, "Keypad -", "NUM -"},
    {0x40000057, "Keypad +", "NUM +"},
    {0x40000058, "Keypad Enter", "NUM ENTER"},
    {0x40000063, "Keypad .", "NUM ."},
};
// Taken from the array, so a new row needs no count to be updated.
const int key_count = static_cast<int>(std::size(keys));

// SDL_GameControllerButton numbers; the triggers as 100 + SDL_GameControllerAxis. B and Back are
// the back keys, the guide button belongs to the system.
const BindablePadInput pad_inputs[] = {
    {0, "a", "A"},
    {2, "x", "X"},
    {3, "y", "Y"},
    {6, "start", "START"},
    {7, "leftstick", "L3"},
    {8, "rightstick", "R3"},
    {9, "leftshoulder", "LB"},
    {10, "rightshoulder", "RB"},
    {11, "dpup", "\u2191"},
    {12, "dpdown", "\u2193"},
    {13, "dpleft", "\u2190"},
    {14, "dpright", "\u2192"},
    {16, "paddle1", "P1"},
    {17, "paddle2", "P2"},
    {18, "paddle3", "P3"},
    {19, "paddle4", "P4"},
    {104, "lefttrigger", "LT"},
    {105, "righttrigger", "RT"},
};
// Counts rows, not codes: the codes have gaps and run up to 105, so this is no upper bound for a
// code.
const int pad_input_count = static_cast<int>(std::size(pad_inputs));

}  // namespace key_codes_detail

namespace {

// One search serves both tables and both kinds of key: field is a pointer to the member to
// compare. The array is taken by reference so that N is deduced from it; a plain pointer would not
// match.
template <typename T, std::size_t N, typename Key, typename Field>
const T* find_in(const T (&table)[N], const Key& key, Field field) {
    const T* end = table + N;
    // Walks the table from the start, so row order does not matter to the result and rows can be
    // grouped for reading.
    const T* it = std::find_if(table, end, [&](const T& e) { return e.*field == key; });
    // The row returned lives in a static table, so callers may keep the pointer, and null is the
    // answer for whatever is not listed.
    return it == end ? nullptr : it;
}

}  // namespace

// Code 0 has no row, which fits its use in InputBindings as "no key". Code 112 gives the row named
// "P".
const BindableKey* bindable_key(int code) { return find_in(key_codes_detail::keys, code, &BindableKey::code); }
// Matches the SDL name exactly, case included, and not the label: "Space" is found, "SPACE" is
// not. The number row and the keypad stay apart, as "1" is code 49 and "Keypad 1" is 0x40000059.
const BindableKey* bindable_key(std::string_view name) { return find_in(key_codes_detail::keys, name, &BindableKey::name); }
// Code 0 is the "a" button, so test the returned pointer and not the code. -1, 1 and 4 have no row
// and give null.
const BindablePadInput* bindable_pad_input(int code) {
    return find_in(key_codes_detail::pad_inputs, code, &BindablePadInput::code);
}
// "lefttrigger" finds code 104, while its label "LT" finds nothing. Labels would not do as keys
// across devices: "dpup" shows the same arrow as the keyboard's "Up".
const BindablePadInput* bindable_pad_input(std::string_view name) {
    return find_in(key_codes_detail::pad_inputs, name, &BindablePadInput::name);
}

}  // namespace sky
