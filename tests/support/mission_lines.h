#pragma once
// The autopilot's result lines, by mission number:
// "mission  7  cargo        success    game   94.9 s  wall    2.1 s  tries 2 (timed out)".
#include <map>
#include <string>

namespace sky::test {

struct MissionLine {
    std::string kind, outcome;
    std::string text;
    int tries = 0;  // 0 when the line gives none
};

std::map<int, MissionLine> mission_lines(const std::string& out);

// Each mission's kind as the lines name it, missions 1 to 15.
inline constexpr const char* mission_kinds[] = {"checkpoints", "follow", "checkpoints", "follow", "combat",
                                                "cargo",       "cargo",  "delivery",    "combat", "combat",
                                                "fire",        "fire",   "fire",        "fire",   "fire"};

}  // namespace sky::test
