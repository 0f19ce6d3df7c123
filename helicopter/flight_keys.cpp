/*
 * Copies the bound key names into a table indexed by PressedKeyCode, then casts the index of each
 * held key back to its command.
 */
#include "helicopter/flight_keys.h"

#include "engine/input/keyboard.h"

namespace sky::helicopter {

void build_key_table(const KeyBindings& bindings, std::vector<std::string>& table) {
    table.clear();
    // A null binding becomes an empty name, so later keys keep their index.
    for (const std::string* key : bindings) table.push_back(key ? *key : std::string());
}

void append_held_keys(const Keyboard& keys, const std::vector<std::string>& table, std::vector<PressedKeyCode>& out) {
    const std::size_t n = std::min<std::size_t>(table.size(), pressed_key_code_count);
    for (std::size_t i = 0; i < n; ++i)
        if (!table[i].empty() && keys.held(table[i])) out.push_back(static_cast<PressedKeyCode>(i));
}

}  // namespace sky::helicopter
