#pragma once
// Reads a compiled gettext catalogue (.mo, as msgfmt writes it) into a map from the English text
// to its translation. Only what the game uses is kept: the header entry is dropped, a plural entry
// keeps its first form, an untranslated (empty) entry is left out so the English shows. Every
// offset and length is checked against the file, so a truncated or hostile file is refused with
// a reason instead of read past its end.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sky {

// Looked up by string_view, so finding a text on screen copies nothing.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using MessageMap = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

// False (with why) when the bytes are not a whole catalogue.
bool parse_mo(std::string_view bytes, MessageMap& out, std::string& why);

}  // namespace sky
