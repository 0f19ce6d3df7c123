/*
 * Draws a texture as one overlay quad with its corners rounded to whole pixels. The file's texture
 * is fetched in prepare, which draw calls again, so a changed path is picked up at the next draw
 * unless code has set a texture.
 */
#include "engine/ui/raw_image.h"

#include <cmath>

#include "engine/render/overlay.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_system.h"

namespace sky {

const Texture* RawImage::texture() const { return texture_ ? texture_.get() : file_texture_.get(); }

void RawImage::prepare(UiSystem& ui) {
    if (texture_ || loaded_file_ == texture_file) return;
    // The path is remembered even when the lookup gave null, so a missing file is not asked for
    // again every frame.
    file_texture_ = texture_file.empty() ? nullptr : ui.texture(texture_file);
    loaded_file_ = texture_file;
}

void RawImage::draw(UiDrawContext& ctx, const UiRect& r, Color tint) {
    prepare(ctx.ui);
    OverlayQuad q;
    q.min = Vec2(std::round(r.min.x), std::round(r.min.y));
    q.max = Vec2(std::round(r.max.x), std::round(r.max.y));
    // A rect from 10.1 to 10.4 rounds to no width and is skipped.
    if (q.max.x <= q.min.x || q.max.y <= q.min.y) return;
    q.texture = texture();
    q.uv_min = Vec2(uv_rect.x, uv_rect.y);
    q.uv_max = Vec2(uv_rect.x + uv_rect.z, uv_rect.y + uv_rect.w);
    q.color = color * tint;
    q.turn = turn_degrees * (3.14159265358979f / 180.0f);
    ctx.overlay.add(q);
}

void RawImage::declare(TypeBuilder<RawImage>& t) {
    t.field("texture", &RawImage::texture_file);
    SKY_FIELD(t, uv_rect);
    declare_graphic(t);
}

SKY_REGISTER_COMPONENT(RawImage)

}  // namespace sky
