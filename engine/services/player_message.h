#pragma once
// A text for the player with holes ({}) for what only the system can say (a file, a reason),
// and those pieces in order. The pattern is what a catalogue translates; text() is the English.
#include <string>
#include <string_view>
#include <vector>

namespace sky {

// The pattern with each {} filled by the next of the pieces, as they are; a hole with no piece
// left stays {}.
template <class Pieces>
std::string fill_holes(std::string_view pattern, const Pieces& pieces) {
    constexpr std::string_view hole = "{}";
    std::string out;
    auto next = pieces.begin();
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern.compare(i, hole.size(), hole) == 0 && next != pieces.end()) {
            out += *next++;
            i += hole.size();
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

struct PlayerMessage {
    std::string pattern;
    std::vector<std::string> pieces;

    bool empty() const { return pattern.empty(); }
    // The English text: the pattern's holes filled.
    std::string text() const { return fill_holes(pattern, pieces); }
};

}  // namespace sky
