/*
 * Draws a label from a cached list of glyph quads placed relative to the label's corner. draw
 * works out the pixel size, compares it and other inputs with those of the cached layout, and on a
 * difference translates, fits and places the text again. It then adds the quads to the overlay,
 * over a dark outline when high contrast is on.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/i18n/messages.h"
#include "engine/render/overlay.h"
#include "engine/ui/text_fit.h"
#include "engine/ui/ui_system.h"

namespace sky {

void Text::prepare(UiSystem&) {
    // The room is counted in bytes, and UTF-8 spends at least one on a character, so the source
    // text fits; a longer translation may still grow the buffers.
    std::size_t room = std::max(text.size(), text_layout_room);
    laid_text_.reserve(room);
    shown_.reserve(room);
    scratch_.reserve(room);
    glyphs_.reserve(room);
}

void Text::draw(UiDrawContext& ctx, const UiRect& screen_rect, Color tint) {
    if (text.empty()) return;
    // Non-finite sizes become 0 and the rest are clamped before the cast, since converting a float
    // outside int's range is undefined.
    auto to_pixels = [](float wanted) { return std::isfinite(wanted) ? static_cast<int>(std::clamp(std::round(wanted), 0.0f, 1000.0f)) : 0; };
    const int designed = to_pixels(static_cast<float>(font_size) * ctx.pixels_per_unit);
    // With font_size 14, 1.5 pixels per unit and a text scale of 1.5, designed is 21 and pixels is
    // 31.5 rounded to 32.
    const int pixels = to_pixels(static_cast<float>(font_size) * ctx.pixels_per_unit * ctx.ui.text_scale_for(static_cast<float>(font_size)));
    if (designed < 1 || pixels < 1) return;
    GlyphAtlas* atlas = ctx.ui.glyphs(pixels);
    if (!atlas) return;
    TextBox box{screen_rect.size(), alignment, wrap, line_spacing};
    Messages& messages = engine().messages();
    const void* language = &messages.language();
    // Position and colour are left out of the test: they are applied as the quads are added, so a
    // moving or fading label keeps its layout.
    bool same = laid_ && laid_pixels_ == pixels && laid_text_ == text && laid_language_ == language && laid_box_.size == box.size &&
                laid_box_.alignment == box.alignment && laid_box_.wrap == box.wrap && laid_box_.line_spacing == box.line_spacing;
    if (!same) {
        std::string_view shown = messages.as_written() || !translate ? std::string_view(text) : messages.translate(context, text, shown_);
        // A text code filled in (a key's name in a hint) has no source of its own to be measured
        // against: it shrinks until it keeps inside its box.
        if (!translate) fit_text(text, std::string_view(), pixels, designed, ctx.ui, box, scratch_, glyphs_);
        else if (shown.data() == text.data() && pixels == designed) lay_out_text(text, *atlas, box, scratch_, glyphs_);
        else fit_text(shown, text, pixels, designed, ctx.ui, box, scratch_, glyphs_);
        laid_text_ = text;
        laid_language_ = language;
        // The size asked for is kept, not the smaller one fit_text may have chosen; storing that
        // would fail the test above and redo the layout at every draw.
        laid_pixels_ = pixels;
        laid_box_ = box;
        laid_ = true;
    }
    Vec2 origin(std::round(screen_rect.min.x), std::round(screen_rect.min.y));
    Color c = color * tint;
    if (ctx.ui.high_contrast()) draw_outline(ctx, origin, c.a);
    for (const PlacedGlyph& g : glyphs_) {
        OverlayQuad q;
        q.min = origin + g.min;
        q.max = origin + g.max;
        q.uv_min = g.uv_min;
        q.uv_max = g.uv_max;
        q.color = c;
        q.texture = g.page;
        ctx.overlay.add(q);
    }
}

void Text::draw_outline(UiDrawContext& ctx, Vec2 origin, float alpha) {
    // A dark rim a pixel or two wide, from the glyphs drawn again under the face.
    const float w = std::max(1.0f, std::round(static_cast<float>(laid_pixels_) / 14));
    // Each glyph is added eight times, shifted by w: 1 pixel at size 14, 2 at size 28.
    const Vec2 offsets[] = {{-w, 0}, {w, 0}, {0, -w}, {0, w}, {-w, -w}, {w, w}, {-w, w}, {w, -w}};
    for (const Vec2& at : offsets)
        for (const PlacedGlyph& g : glyphs_) {
            OverlayQuad q;
            q.min = origin + at + g.min;
            q.max = origin + at + g.max;
            q.uv_min = g.uv_min;
            q.uv_max = g.uv_max;
            q.color = Color{0, 0, 0, alpha};
            q.texture = g.page;
            ctx.overlay.add(q);
        }
}

void Text::declare(TypeBuilder<Text>& t) {
    SKY_FIELD(t, text);
    SKY_FIELD(t, context);
    SKY_FIELD(t, translate);
    SKY_FIELD(t, font_size);
    SKY_FIELD(t, alignment);
    SKY_FIELD(t, wrap);
    SKY_FIELD(t, line_spacing);
    declare_graphic(t);
    SKY_METHOD(t, set_text);
}

SKY_REGISTER_COMPONENT(Text)

}  // namespace sky
