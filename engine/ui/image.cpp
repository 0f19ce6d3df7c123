/*
 * Draws a rectangle as one overlay quad, using the texture set by code first, then the sprite
 * file, then plain colour. Sprites load through prepare, which draw also calls, so an image that
 * was not prepared loads on its first drawing.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/overlay.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_system.h"

namespace sky {

// Clamped on reading too, because declare binds the field itself and a write there bypasses the
// setter.
float Image::fill_amount() const { return std::isnan(fill_amount_) ? 0.0f : std::clamp(fill_amount_, 0.0f, 1.0f); }

void Image::set_fill_amount(float amount) { fill_amount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

void fill_quad(Vec2& min, Vec2& max, Vec2& uv_min, Vec2& uv_max, float fill, FillOrigin origin) {
    float w = max.x - min.x, uw = uv_max.x - uv_min.x;
    if (origin == FillOrigin::Left) {
        max.x = min.x + w * fill;
        uv_max.x = uv_min.x + uw * fill;
    } else {
        // The right edge stays put: x 100..300 at fill 0.25 becomes 250..300, and u 0..1 becomes
        // 0.75..1.
        min.x = max.x - w * fill;
        uv_min.x = uv_max.x - uw * fill;
    }
}

void Image::prepare(UiSystem& ui) {
    // The path is remembered even if the load gave null, so a failed sprite is not requested again
    // every frame; a changed path is.
    if (texture_ || sprite.empty() || loaded_sprite_ == sprite) return;
    sprite_texture_ = ui.texture(sprite);
    loaded_sprite_ = sprite;
}

void Image::draw(UiDrawContext& ctx, const UiRect& r, Color tint) {
    const Texture* tex = texture_.get();
    if (!tex && !sprite.empty()) {
        prepare(ctx.ui);
        tex = sprite_texture_.get();
    }
    OverlayQuad q;
    q.min = Vec2(std::round(r.min.x), std::round(r.min.y));
    q.max = Vec2(std::round(r.max.x), std::round(r.max.y));
    q.texture = tex;
    q.color = color * tint;
    // High contrast: a see-through dark plate (under HUD texts, behind panels) turns opaque.
    if (ctx.ui.high_contrast() && !tex && q.color.a > 0.3f && q.color.a < 0.95f &&
        0.2126f * q.color.r + 0.7152f * q.color.g + 0.0722f * q.color.b < 0.25f)
        q.color.a = 0.95f;
    if (filled) {
        float fill = fill_amount();
        if (fill <= 0) return;
        fill_quad(q.min, q.max, q.uv_min, q.uv_max, fill, fill_origin);
    }
    // Rounding can collapse a very thin rect to zero width or height.
    if (q.max.x <= q.min.x || q.max.y <= q.min.y) return;
    ctx.overlay.add(q);
}

void Image::declare(TypeBuilder<Image>& t) {
    SKY_FIELD(t, sprite);
    SKY_FIELD(t, filled);
    t.field("fill_amount", &Image::fill_amount_);
    SKY_FIELD(t, fill_origin);
    declare_graphic(t);
    SKY_METHOD(t, set_fill_amount);
}

SKY_REGISTER_COMPONENT(Image)

}  // namespace sky
