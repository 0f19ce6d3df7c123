#include "engine/ui/text_fit.h"

#include <algorithm>

#include "engine/ui/glyph_atlas.h"
#include "engine/ui/ui_system.h"

namespace sky {

Overrun overrun_of(const std::vector<PlacedGlyph>& glyphs, Vec2 box) {
    Overrun o;
    for (const PlacedGlyph& g : glyphs) {
        o.side = std::max({o.side, g.max.x - box.x, -g.min.x});
        o.below = std::max({o.below, g.max.y - box.y, -g.min.y});
    }
    return o;
}

TextFit fit_text(std::string_view shown, std::string_view source, int pixels, UiSystem& ui, const TextBox& box,
                 std::vector<std::uint32_t>& scratch, std::vector<PlacedGlyph>& glyphs) {
    GlyphAtlas* atlas = ui.glyphs(pixels);
    if (!atlas) return {pixels, false};
    lay_out_text(source, *atlas, box, scratch, glyphs);
    const Overrun allowed = overrun_of(glyphs, box.size);
    auto fits = [&] {
        Overrun o = overrun_of(glyphs, box.size);
        return o.side <= std::max(allowed.side, 0.0f) + 1 && o.below <= std::max(allowed.below, 0.0f) + 1;
    };
    lay_out_text(shown, *atlas, box, scratch, glyphs);
    if (fits()) return {pixels, true};
    // Tenths of the size, so at most three more atlases for a label that needs them all.
    for (int tenths = 9; tenths >= 7; --tenths) {
        int smaller = std::max(1, pixels * tenths / 10);
        GlyphAtlas* a = ui.glyphs(smaller);
        if (!a) break;
        lay_out_text(shown, *a, box, scratch, glyphs);
        if (fits()) return {smaller, true};
        if (tenths == 7) return {smaller, false};
    }
    return {pixels, false};
}

}  // namespace sky
