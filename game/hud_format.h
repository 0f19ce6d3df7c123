#pragma once
// Number formats of the HUD.
#include <string>

namespace sky::game {

// At least two integer digits and exactly one decimal, halves rounded away from zero:
// 7 -> "07.0", 0.5 -> "00.5", 123.5 -> "123.5", -3.25 -> "-03.3".
std::string format_altitude(float metres);

}  // namespace sky::game
