#pragma once
// A text for the player with holes ({}) for what only the system can say (a file, a reason),
// and those pieces in order. The pattern is what a catalogue translates; text() is the English.
#include <string>
#include <vector>

namespace sky {

struct PlayerMessage {
    std::string pattern;
    std::vector<std::string> pieces;

    bool empty() const { return pattern.empty(); }
    // The pattern with each {} filled by the next piece (a hole with no piece left stays {}).
    std::string text() const;
};

}  // namespace sky
