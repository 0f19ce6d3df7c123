#include "engine/services/player_message.h"

#include <string_view>

namespace sky {

std::string PlayerMessage::text() const {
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

}  // namespace sky
