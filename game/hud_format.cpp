#include "game/hud_format.h"

#include <cmath>
#include <cstdio>

namespace sky::game {

std::string format_altitude(float metres) {
    double v = std::isfinite(metres) ? static_cast<double>(metres) : 0.0;
    double tenths = std::round(std::fabs(v) * 10.0);
    if (tenths > 9e15) tenths = 9e15;  // far beyond any world; keeps the integer exact
    long long t = static_cast<long long>(tenths);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02lld.%lld", (v < 0 && t != 0) ? "-" : "", t / 10, t % 10);
    return buf;
}

}  // namespace sky::game
