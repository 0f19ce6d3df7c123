#pragma once
// The player's bindings: which key and which controller input does each of the game's actions.
// The game defines its actions with their defaults; a binding the player changes is stored in
// the integer store under a key of its own ("BindKey_" or "BindPad_" + the action's name) and
// read back with its default, so a stored value that is no bindable key (or controller input)
// reads as the default. Two actions of one context, or one of them usable anywhere, that share
// a key or an input are in conflict: both keep it and the controls page shows the clash.
//
//   InputBindings& b = input_bindings(engine);
//   b.define({"Pause", BindingContext::Anywhere, 'p', pad::start});
//   keys.went_down(b.key_name("Pause"));   // "P" until the player rebinds it
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace sky {

class Store;
struct BindableKey;
struct BindablePadInput;

enum class BindingContext { Flight, Menu, Anywhere };

struct ActionSpec {
    std::string_view name;  // also the end of its store keys; static text
    BindingContext context = BindingContext::Flight;
    int default_key = 0;    // SDL key code; 0: the action has no key
    int default_pad = -1;   // see key_codes.h; -1: no controller input
};

enum class BindingDevice { Keyboard, Pad };

class InputBindings : public EngineSystem {
public:
    explicit InputBindings(Engine& engine) : engine_(engine) {}

    // Adds an action, or replaces the one of that name.
    void define(const ActionSpec& spec);
    const std::vector<ActionSpec>& actions() const { return specs_; }
    bool defined(std::string_view action) const { return index_of(action) >= 0; }

    // The bound key's SDL name ("" when the action is unknown or has no key), its label, its code.
    std::string_view key_name(std::string_view action) const;
    std::string_view key_label(std::string_view action) const;
    int key(std::string_view action) const;
    // The bound controller input's SDL name ("" when none), its label, its code (-1: none).
    std::string_view pad_name(std::string_view action) const;
    std::string_view pad_label(std::string_view action) const;
    int pad(std::string_view action) const;

    // Stores a new binding; false (nothing stored) when the action does not take that device or
    // the code is not bindable.
    bool bind(std::string_view action, BindingDevice device, int code);
    // Every action back to its defaults (their store keys hold the defaults afterwards).
    void reset_to_defaults();

    // The actions that share this action's key (or pad input) where both can be used at once.
    std::vector<std::string_view> conflicts(std::string_view action, BindingDevice device) const;
    bool in_conflict(std::string_view action, BindingDevice device) const { return !conflicts(action, device).empty(); }

    // Grows with every change (a bind, a reset, another store): holders of key tables rebuild.
    std::uint64_t revision() const;

    static std::string store_key(std::string_view action, BindingDevice device);

private:
    struct Entry {
        int key = 0, pad = -1;
    };
    int index_of(std::string_view action) const;
    const Entry* entry(std::string_view action) const;
    void refresh() const;  // rereads the store when it changed
    static bool clash(BindingContext a, BindingContext b);

    Engine& engine_;
    std::vector<ActionSpec> specs_;
    std::vector<std::string> key_store_keys_, pad_store_keys_;
    mutable std::vector<Entry> entries_;
    mutable const Store* read_from_ = nullptr;
    mutable std::uint64_t read_writes_ = 0;
    mutable std::uint64_t revision_ = 0;
};

// The engine's bindings, added on first use (with no actions until the game defines them).
InputBindings& input_bindings(Engine& engine);

namespace pad {
// Controller input codes of key_codes.h, for defaults.
inline constexpr int a = 0, b = 1, x = 2, y = 3, back = 4, start = 6, leftstick = 7, rightstick = 8, leftshoulder = 9,
                     rightshoulder = 10, dpup = 11, dpdown = 12, dpleft = 13, dpright = 14, lefttrigger = 104,
                     righttrigger = 105;
}  // namespace pad

namespace keycode {
// SDL key codes of the keys that are not characters, for defaults.
inline constexpr int space = 32, enter = 13, up = 0x40000052, down = 0x40000051, left = 0x40000050, right = 0x4000004f,
                     f11 = 0x40000044, f12 = 0x40000045;
}  // namespace keycode

}  // namespace sky
