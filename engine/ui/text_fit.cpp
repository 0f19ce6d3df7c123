/*
 * Finds a type size at which a text overruns its box by about as much as its source text does at
 * the designed size. The caller's glyphs vector serves for every trial, so it ends up holding the
 * last layout made, and the source's overrun has to be measured before shown is laid out.
 */
#include "engine/ui/text_fit.h"

#include <algorithm>

#include "engine/ui/glyph_atlas.h"
#include "engine/ui/ui_system.h"

namespace sky {

Overrun overrun_of(const std::vector<PlacedGlyph>& glyphs, Vec2 box) {
    Overrun o;
    for (const PlacedGlyph& g : glyphs) {
        // The worse of the two edges counts, not their sum: in a box 100 wide, glyphs from -2 to
        // 103 give 3.
        o.side = std::max({o.side, g.max.x - box.x, -g.min.x});
        o.below = std::max({o.below, g.max.y - box.y, -g.min.y});
    }
    return o;
}

TextFit fit_text(std::string_view shown, std::string_view source, int pixels, UiSystem& ui, const TextBox& box,
                 std::vector<std::uint32_t>& scratch, std::vector<PlacedGlyph>& glyphs) {
    return fit_text(shown, source, pixels, pixels, ui, box, scratch, glyphs);
}

TextFit fit_text(std::string_view shown, std::string_view source, int pixels, int designed_pixels, UiSystem& ui,
                 const TextBox& box, std::vector<std::uint32_t>& scratch, std::vector<PlacedGlyph>& glyphs) {
    designed_pixels = std::min(designed_pixels, pixels);
    GlyphAtlas* designed = ui.glyphs(designed_pixels);
    if (!designed) return {pixels, false};
    lay_out_text(source, *designed, box, scratch, glyphs);
    const Overrun allowed = overrun_of(glyphs, box.size);
    // Measures whatever glyphs holds now, so it must follow the layout it judges. One pixel of
    // slack is added: a source overrunning by 3 allows 4.
    auto fits = [&] {
        Overrun o = overrun_of(glyphs, box.size);
        return o.side <= std::max(allowed.side, 0.0f) + 1 && o.below <= std::max(allowed.below, 0.0f) + 1;
    };
    GlyphAtlas* atlas = pixels == designed_pixels ? designed : ui.glyphs(pixels);
    if (!atlas) return {pixels, false};
    lay_out_text(shown, *atlas, box, scratch, glyphs);
    if (fits()) return {pixels, true};
    // Tenths of the designed size, so labels of one size share their few atlases.
    const int floor = std::max(1, designed_pixels * 7 / 10);
    for (int tenths = 15; tenths >= 7; --tenths) {
        // For a designed size of 20 asked for at 30, the 15-tenths step is skipped, then 28, 26
        // and so on down to 14 are tried.
        int smaller = std::max(1, designed_pixels * tenths / 10);
        if (smaller >= pixels) continue;
        GlyphAtlas* a = ui.glyphs(smaller);
        if (!a) break;
        lay_out_text(shown, *a, box, scratch, glyphs);
        if (fits()) return {smaller, true};
        if (smaller <= floor) return {smaller, false};
    }
    return {pixels, false};
}

}  // namespace sky
