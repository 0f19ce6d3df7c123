/*
 * Makes text fit for a single log line by scanning its bytes, replacing control bytes with visible
 * escapes and cutting long input; the check function applies the same byte tests without building
 * a string.
 */
#include "engine/core/printable.h"

#include <cstdio>

namespace sky {
namespace {

bool c1_at(std::string_view text, std::size_t i) {
    // A C1 control takes two bytes, C2 then 80 to 9F. C2 A0 is an ordinary character and passes.
    if (static_cast<unsigned char>(text[i]) != 0xc2 || i + 1 >= text.size()) return false;
    auto next = static_cast<unsigned char>(text[i + 1]);
    return next >= 0x80 && next <= 0x9f;
}

void escape(std::string& out, unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    out += buf;
}

}  // namespace

std::string printable(std::string_view text, std::size_t max_bytes) {
    const bool cut = text.size() > max_bytes;
    if (cut) text = text.substr(0, max_bytes);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            escape(out, c);
        } else if (c1_at(text, i)) {
            // Both bytes are escaped and ++i consumes the second: C2 85 becomes \xc2\x85.
            escape(out, c);
            escape(out, static_cast<unsigned char>(text[++i]));
        } else if (c == 0xc2 && i + 1 == text.size() && cut) {
            break;  // half a character where the text was cut
        } else {
            out += static_cast<char>(c);
        }
    }
    // The limit applies to input bytes, so escapes and these dots can make the result longer.
    if (cut) out += "...";
    return out;
}

bool has_control_bytes(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f || c1_at(text, i)) return true;
    }
    return false;
}

}  // namespace sky
