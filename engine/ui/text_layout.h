#pragma once
// Lays a UTF-8 string out in a box: lines break at newlines and, with wrapping, between words
// (inside a word only when the word alone is wider than the box); each line is aligned on its
// own and the block as a whole. Positions are whole pixels from the box's top left, Y down.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/reflect/field_traits.h"

namespace sky {

class GlyphAtlas;
class Texture;

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumNames<TextAlignment> {
    static std::vector<std::string> names() {
        return {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                "LowerLeft", "LowerCenter", "LowerRight"};
    }
};

struct PlacedGlyph {
    Vec2 min, max;
    Vec2 uv_min, uv_max;
    const Texture* page;
};

struct TextBox {
    Vec2 size;  // pixels
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;
    float line_spacing = 1;
};

// Decodes the code point at `at` and moves past it; a malformed sequence gives U+FFFD and moves
// one byte, so any bytes decode to something.
std::uint32_t next_code_point(std::string_view text, std::size_t& at);

// The text with every malformed sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

// Glyphs a HUD line holds: what text layout storage is made room for up front.
constexpr std::size_t text_layout_room = 64;

// Replaces out with the glyph quads; codepoints is scratch space kept by the caller.
void lay_out_text(std::string_view text, GlyphAtlas& glyphs, const TextBox& box, std::vector<std::uint32_t>& codepoints,
                  std::vector<PlacedGlyph>& out);

}  // namespace sky
