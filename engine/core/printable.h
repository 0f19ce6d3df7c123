#pragma once
// Text from outside the game (a server's catalogue, an address, an error that quotes one) as it
// may appear in one log line: control bytes would break lines, fake them, or drive a terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace sky {

// C0 controls, DEL and the C1 controls written as UTF-8 (C2 80 to C2 9F) become \xNN; a text
// longer than max_bytes is cut there and ends in "...".
std::string printable(std::string_view text, std::size_t max_bytes = 200);

// True when printable() would change anything but the length.
bool has_control_bytes(std::string_view text);

}  // namespace sky
