#pragma once
// The key table shared by the flight input components: eight key names in PressedKeyCode
// order, and the commands of the keys held in one step.
#include <array>
#include <string>
#include <vector>

#include "hub/pressed_key_code.h"

namespace sky {
class Keyboard;
}

namespace sky::helicopter {

using hub::PressedKeyCode;
using hub::PressedKeys;
using hub::pressed_key_code_count;

// The bindings in PressedKeyCode order, as the table is built from them.
using KeyBindings = std::array<const std::string*, pressed_key_code_count>;

void build_key_table(const KeyBindings& bindings, std::vector<std::string>& table);
// Appends, in table order, the command of every table key held now.
void append_held_keys(const Keyboard& keys, const std::vector<std::string>& table, std::vector<PressedKeyCode>& out);

}  // namespace sky::helicopter
