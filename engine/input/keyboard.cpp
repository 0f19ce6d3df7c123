/*
 * Tracks keys by name as a held state plus down and up flags for the current frame. Presses and
 * releases add a key on first sight, queries treat an unknown key as not held, and end_frame must
 * run after the frame's readers, because it erases the flags they look at.
 */
#include "engine/input/keyboard.h"

namespace sky {

Keyboard::KeyState* Keyboard::find(std::string_view key) {
    for (auto& k : keys_)
        if (k.name == key) return &k;
    return nullptr;
}

const Keyboard::KeyState* Keyboard::find(std::string_view key) const {
    for (const auto& k : keys_)
        if (k.name == key) return &k;
    return nullptr;
}

Keyboard::KeyState& Keyboard::get(std::string_view key) {
    if (KeyState* k = find(key)) return *k;
    keys_.push_back({std::string(key)});
    return keys_.back();
}

void Keyboard::press(std::string_view key) {
    KeyState& k = get(key);
    // Key repeat sends further presses while a key is held; the check keeps them from counting as
    // new ones.
    if (!k.held) k.down = true;
    k.held = true;
}

void Keyboard::release(std::string_view key) {
    KeyState& k = get(key);
    if (k.held) k.up = true;
    k.held = false;
}

void Keyboard::release_all() {
    for (auto& k : keys_) {
        // Keys already released get no up flag, so nothing reports a release that did not happen.
        if (k.held) k.up = true;
        k.held = false;
    }
}

bool Keyboard::held(std::string_view key) const {
    const KeyState* k = find(key);
    return k && k->held;
}

bool Keyboard::went_down(std::string_view key) const {
    const KeyState* k = find(key);
    return k && k->down;
}

bool Keyboard::any_went_down() const {
    for (const KeyState& k : keys_)
        if (k.down) return true;
    return false;
}

bool Keyboard::went_up(std::string_view key) const {
    const KeyState* k = find(key);
    return k && k->up;
}

void Keyboard::end_frame() {
    for (auto& k : keys_) k.down = k.up = false;
}

}  // namespace sky
