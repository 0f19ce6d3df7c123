#pragma once
// Number formats of the HUD.
#include <string>

namespace sky::hub {

// At least two integer digits and exactly one decimal, halves rounded away from zero:
// 7 -> "07.0", 0.5 -> "00.5", 123.5 -> "123.5", -3.25 -> "-03.3".
std::string format_altitude(float metres);

// Whole metres, at least two digits: 7.3 -> "07", 150.8 -> "151"; negatives show as "00".
std::string format_distance(float metres);

// Minutes and seconds: 83 -> "1:23", 5 -> "0:05"; negatives show as "0:00".
std::string clock_text(int seconds);

}  // namespace sky::hub
