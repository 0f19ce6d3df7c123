/*
 * Builds the HUD's number strings, bringing NaN, infinite, negative and huge inputs into range
 * before they are turned into digits.
 */
#include "hub/hud_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sky::hub {

std::string format_altitude(float metres) {
    double v = std::isfinite(metres) ? static_cast<double>(metres) : 0.0;
    double tenths = std::round(std::fabs(v) * 10.0);
    if (tenths > 9e15) tenths = 9e15;  // far beyond any world; keeps the integer exact
    long long t = static_cast<long long>(tenths);
    char buf[32];
    // The sign is printed apart because t / 10 cannot carry it: -0.5 gives t = 5 and "-00.5",
    // while -0.04 rounds to t = 0 and shows "00.0".
    std::snprintf(buf, sizeof buf, "%s%02lld.%lld", (v < 0 && t != 0) ? "-" : "", t / 10, t % 10);
    return buf;
}

std::string format_distance(float metres) {
    const float m = std::isfinite(metres) ? std::max(0.0f, metres) : 0.0f;
    std::string s = std::to_string(std::lround(std::min(m, 1e9f)));
    return s.size() < 2 ? "0" + s : s;
}

std::string clock_text(int seconds) {
    seconds = std::max(0, seconds);
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

}  // namespace sky::hub
