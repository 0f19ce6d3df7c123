/*
 * Decodes UTF-8 and turns it into positioned glyph quads. lay_out_text decodes the text to code
 * points, splits them at newlines, has each paragraph broken into lines of index ranges, then
 * walks a pen along each line. Lines refer to the code point array by index, so that array must
 * stay unchanged until the quads are placed.
 */
#include "engine/ui/text_layout.h"

#include <cmath>

#include "engine/ui/glyph_atlas.h"

namespace sky {

std::uint32_t next_code_point(std::string_view s, std::size_t& at) {
    constexpr std::uint32_t bad = 0xFFFD;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(at);
    if (b0 < 0x80) {
        ++at;
        return b0;
    }
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a sequence.
    int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    // The last continuation byte sits at at + extra and must lie inside the string. The sign is
    // tested first, so -1 is never converted to an unsigned size.
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= s.size()) {
        ++at;
        return bad;
    }
    // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 extra bytes. E2 82
    // AC starts as 2, then grows to 0x82 and 0x20AC.
    std::uint32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(at + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Moves one byte rather than the whole sequence, so a valid character that begins at
            // the offending byte is still decoded.
            ++at;
            return bad;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // The smallest value that needs each length. Anything below it is an overlong form, such as C0
    // 80 for zero, and is refused along with surrogates and values past U+10FFFF.
    static constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++at;
        return bad;
    }
    at += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Decodes and encodes again. A bad byte becomes the three bytes of U+FFFD, so the result can
// outgrow the reserved size.
std::string valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t c = next_code_point(text, at);
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

// A range [begin, end) of code point indices with its measured width in pixels.
struct Line {
    std::size_t begin, end;
    float width;
};

class Measure {
public:
    Measure(GlyphAtlas& g, const std::vector<std::uint32_t>& cps) : glyphs_(g), cps_(cps) {}
    // Adds kerning only between pairs inside the range, matching how the pen moves later, so
    // measured and drawn widths agree.
    float width(std::size_t begin, std::size_t end) {
        float w = 0;
        for (std::size_t i = begin; i < end; ++i) {
            if (i > begin) w += glyphs_.kerning(cps_[i - 1], cps_[i]);
            w += glyphs_.glyph(cps_[i]).advance;
        }
        return w;
    }

private:
    GlyphAtlas& glyphs_;
    const std::vector<std::uint32_t>& cps_;
};

bool is_space(std::uint32_t c) { return c == ' ' || c == '\t'; }

// Greedy word wrap of one paragraph [begin, end).
void break_paragraph(const std::vector<std::uint32_t>& cps, std::size_t begin, std::size_t end, float max_width, bool wrap,
                     Measure& m, std::vector<Line>& lines) {
    // An empty paragraph still yields a line, which is what gives a blank line its height.
    if (!wrap || begin == end) {
        lines.push_back({begin, end, m.width(begin, end)});
        return;
    }
    std::size_t start = begin;
    while (start < end) {
        // With room for five equal characters, "aa bb cc" first fits up to 2, then up to 5, then
        // fails at 8: the line is [0, 5) and the next starts at 6, past the space.
        std::size_t fit = start;  // end of the last word that fits
        std::size_t k = start;
        while (k < end) {
            std::size_t word_end = k;
            while (word_end < end && !is_space(cps[word_end])) ++word_end;
            if (m.width(start, word_end) <= max_width + 0.01f) fit = word_end;
            else break;
            while (word_end < end && is_space(cps[word_end])) ++word_end;
            k = word_end;
        }
        if (fit == start) {
            // A word wider than the box: as many characters as fit, at least one.
            fit = start + 1;
            while (fit < end && !is_space(cps[fit]) && m.width(start, fit + 1) <= max_width + 0.01f) ++fit;
        }
        // A fit found by the word loop already ends on a word; this trims the case where the
        // forced single character was a leading space.
        std::size_t trimmed = fit;
        while (trimmed > start && is_space(cps[trimmed - 1])) --trimmed;
        lines.push_back({start, trimmed, m.width(start, trimmed)});
        // fit is always past the old start, so the loop ends even for a box of zero or negative
        // width.
        start = fit;
        while (start < end && is_space(cps[start])) ++start;
    }
}

}  // namespace

void lay_out_text(std::string_view text, GlyphAtlas& glyphs, const TextBox& box, std::vector<std::uint32_t>& cps,
                  std::vector<PlacedGlyph>& out) {
    out.clear();
    cps.clear();
    // Room for a HUD line's worth up front: a text that grows by a digit does not reallocate.
    constexpr std::size_t room = text_layout_room;
    if (cps.capacity() < room) cps.reserve(room);
    if (out.capacity() < room) out.reserve(room);
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t c = next_code_point(text, at);
        // Dropped so that a CR LF pair breaks the line once and draws no extra glyph.
        if (c == '\r') continue;
        cps.push_back(c);
    }
    Measure m(glyphs, cps);
    // Kept between calls: a HUD text that changes every step lays out without allocating.
    static thread_local std::vector<Line> lines;
    lines.clear();
    std::size_t para = 0;
    // Runs one step past the last code point to close the final paragraph; an empty text or a
    // trailing newline thus gives an empty line.
    for (std::size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            break_paragraph(cps, para, i, box.size.x, box.wrap, m, lines);
            para = i + 1;
        }
    }

    int align = static_cast<int>(box.alignment);
    // Relies on the enum's order, three columns per row: MiddleRight is 5, so column 2 and row 1.
    int column = align % 3, row = align / 3;
    float step = std::round(glyphs.line_height() * (std::isfinite(box.line_spacing) ? box.line_spacing : 1.0f));
    float block = glyphs.line_height() + step * static_cast<float>(lines.empty() ? 0 : lines.size() - 1);
    float top = row == 0 ? 0 : row == 1 ? (box.size.y - block) * 0.5f : box.size.y - block;
    float baseline = std::round(top) + glyphs.ascent();
    for (const Line& line : lines) {
        // Goes negative for a line wider than the box: centred text then spills over both sides,
        // right-aligned text over the left.
        float x0 = column == 0 ? 0 : column == 1 ? (box.size.x - line.width) * 0.5f : box.size.x - line.width;
        float pen = std::round(x0);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) pen += glyphs.kerning(cps[i - 1], cps[i]);
            const Glyph& g = glyphs.glyph(cps[i]);
            if (g.page) {
                // Only the drawn position is rounded; the pen keeps its fraction, so rounding
                // errors do not add up along the line.
                Vec2 at(std::round(pen) + g.offset.x, baseline + g.offset.y);
                out.push_back({at, at + g.size, g.uv_min, g.uv_max, g.page});
            }
            pen += g.advance;
        }
        baseline += step;
    }
}

}  // namespace sky
