#pragma once
// The stored keys the ads read and write (the game's table of keys lists them too).
#include <string_view>

namespace sky::ads::keys {

inline constexpr std::string_view Npa = "npa";                  // default 0
inline constexpr std::string_view PolicyCheck = "PolicyCheck";  // default 0
inline constexpr std::string_view AdForCar = "AdForCar";        // default 0

}  // namespace sky::ads::keys
