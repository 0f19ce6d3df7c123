#pragma once
// A UTF-8 string drawn in the UI font. font_size is in canvas units (the em size), so text
// keeps its place in the layout at every window size; glyphs are rasterised at the size they
// show on screen, so they stay sharp. The layout is redone only when something it depends on
// changes. What shows is the text in the player's language; the field keeps the English.
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace sky {

class Text : public Graphic {
    SKY_COMPONENT(Text)
public:
    Text() { raycast_target = false; }  // labels do not catch pointers unless asked to

    std::string text;
    // Set when the English text means more than one thing ("LOCKED" in the sight and in the
    // garage): the translation is looked up for this context.
    std::string context;
    // False for a text code wrote in the player's language already (a hint with a key in it).
    bool translate = true;
    int font_size = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;
    float line_spacing = 1;

    void set_text(std::string value) { text = std::move(value); }
    void draw(UiDrawContext& ctx, const UiRect& screen_rect, Color tint) override;
    // Makes room for its layout, so a HUD text first shown in play allocates nothing.
    void prepare(UiSystem& ui) override;

    static void declare(TypeBuilder<Text>& t);

private:
    void draw_outline(UiDrawContext& ctx, Vec2 origin, float alpha);
    // What the cached layout was made from (the text as written, before translation).
    std::string laid_text_;
    const void* laid_language_ = nullptr;
    std::string shown_;  // the translation, when the language is not English
    int laid_pixels_ = 0;
    TextBox laid_box_{};
    bool laid_ = false;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<std::uint32_t> scratch_;
};

}  // namespace sky
