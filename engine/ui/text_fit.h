#pragma once
// A translation longer than the text a label was made for is drawn a little smaller, so it keeps
// inside the box: a few steps down to 70% of the type size, the largest step at which it runs
// past the box no further than the source text does (titles whose glyphs touch their box's edge
// keep that pixel).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/text_layout.h"

namespace sky {

class UiSystem;

// How far laid-out glyphs reach past their box, in pixels, sideways and below (0 inside it).
struct Overrun {
    float side = 0, below = 0;
};
Overrun overrun_of(const std::vector<PlacedGlyph>& glyphs, Vec2 box);

struct TextFit {
    int pixels = 0;     // the type size it is laid out at
    bool fits = false;  // false: even the smallest step runs past the box
};

// Lays shown out into glyphs at the size it fits at; source is the text the label was made for.
TextFit fit_text(std::string_view shown, std::string_view source, int pixels, UiSystem& ui, const TextBox& box,
                 std::vector<std::uint32_t>& scratch, std::vector<PlacedGlyph>& glyphs);
// The same for text drawn larger than its label was made for (the player's text size): tries
// `pixels` first, then steps of a tenth of designed_pixels down to 70% of it; what the source
// text may overrun is judged at designed_pixels.
TextFit fit_text(std::string_view shown, std::string_view source, int pixels, int designed_pixels, UiSystem& ui,
                 const TextBox& box, std::vector<std::uint32_t>& scratch, std::vector<PlacedGlyph>& glyphs);

}  // namespace sky
