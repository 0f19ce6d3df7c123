/*
 * Collects mission result lines from a program's output, keyed by mission number; a later line for
 * the same number replaces the earlier one.
 */
#include "tests/support/mission_lines.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace sky::test {

std::map<int, MissionLine> mission_lines(const std::string& out) {
    std::map<int, MissionLine> lines;
    std::istringstream in(out);
    std::string text;
    while (std::getline(in, text)) {
        int n = 0;
        char kind[32] = {}, outcome[32] = {};
        if (std::sscanf(text.c_str(), "mission %d %31s %31s", &n, kind, outcome) != 3) continue;
        MissionLine line{kind, outcome, text, 0};
        // The 8 skips "  tries " itself, so atoi starts at the count.
        if (auto at = text.find("  tries "); at != std::string::npos) line.tries = std::atoi(text.c_str() + at + 8);
        lines[n] = line;
    }
    return lines;
}

}  // namespace sky::test
