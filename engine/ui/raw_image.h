#pragma once
// A texture drawn as it is, tinted by color: a texture file from the assets or one set by code
// (a downloaded banner). uv_rect (x, y, width, height; origin at the image's top left) picks the
// part of the texture shown.
#include <memory>
#include <string>

#include "engine/ui/graphic.h"

namespace sky {

class Texture;

class RawImage : public Graphic {
    SKY_COMPONENT(RawImage)
public:
    std::string texture_file;  // asset path; empty: only what code sets
    Vec4 uv_rect{0, 0, 1, 1};
    // Drawn turned about its centre by this many degrees, clockwise (set by code: a map marker).
    float turn_degrees = 0;

    void set_texture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    // What it draws: the texture set by code, else the file's.
    const Texture* texture() const;

    void draw(UiDrawContext& ctx, const UiRect& screen_rect, Color tint) override;
    void prepare(UiSystem& ui) override;
    static void declare(TypeBuilder<RawImage>& t);

private:
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<Texture> file_texture_;
    std::string loaded_file_;
};

}  // namespace sky
