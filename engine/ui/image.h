#pragma once
// A coloured rectangle, optionally textured (a sprite file from the assets, or a texture set by
// code). A filled image draws only the fill amount of its width, from the left or the right,
// cropping its texture with it: health bars, progress bars.
#include <memory>
#include <string>

#include "engine/ui/graphic.h"

namespace sky {

class Texture;

enum class FillOrigin { Left, Right };

template <>
struct EnumNames<FillOrigin> {
    static std::vector<std::string> names() { return {"Left", "Right"}; }
};

class Image : public Graphic {
    SKY_COMPONENT(Image)
public:
    std::string sprite;  // asset path of a PNG or JPEG; empty: plain colour
    bool filled = false;
    FillOrigin fill_origin = FillOrigin::Left;

    // Always within 0..1, whatever was written.
    float fill_amount() const;
    void set_fill_amount(float amount);
    // A texture made by code (a download) instead of the sprite file; null goes back to it.
    void set_texture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    const Texture* texture() const { return texture_.get(); }

    void draw(UiDrawContext& ctx, const UiRect& screen_rect, Color tint) override;
    void prepare(UiSystem& ui) override;
    static void declare(TypeBuilder<Image>& t);

private:
    float fill_amount_ = 1;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<Texture> sprite_texture_;
    std::string loaded_sprite_;
};

// The quad of a rect drawn with a horizontal fill (0..1) from one side; uv cropped to match.
void fill_quad(Vec2& min, Vec2& max, Vec2& uv_min, Vec2& uv_max, float fill, FillOrigin origin);

}  // namespace sky
