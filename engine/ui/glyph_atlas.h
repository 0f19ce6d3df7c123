#pragma once
// Glyphs of the UI font (DejaVu Sans) rasterised at one pixel size into atlas textures: the
// printable ASCII characters when the atlas is made (so HUD texts that change every step never
// rasterise or allocate), any other character on its first use. Glyphs never move once placed,
// so laid-out text stays valid; a full page starts a new one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace sky {

class Texture;

struct Glyph {
    const Texture* page = nullptr;  // null for glyphs with no ink (spaces)
    Vec2 uv_min{0, 0};
    Vec2 uv_max{0, 0};
    Vec2 size{0, 0};    // pixels
    Vec2 offset{0, 0};  // from the pen position on the baseline to the top left, Y down
    float advance = 0;
};

class FontFace;

class GlyphAtlas {
public:
    // The characters placed when an atlas is made, unless told otherwise.
    static const std::u32string_view printable_ascii;

    // Null when the face has no usable data. The characters of up_front are placed at once, in
    // their order; the rest when first asked for.
    static std::unique_ptr<GlyphAtlas> create(const FontFace& face, int pixel_size,
                                              std::u32string_view up_front = printable_ascii);
    ~GlyphAtlas();

    int pixel_size() const { return pixel_size_; }
    float ascent() const { return ascent_; }        // pixels above the baseline
    float line_height() const { return line_height_; }
    const Glyph& glyph(std::uint32_t codepoint);
    float kerning(std::uint32_t left, std::uint32_t right) const;
    std::size_t page_count() const { return pages_.size(); }

private:
    GlyphAtlas(const FontFace& face, int pixel_size);
    void place(Glyph& g, std::uint32_t codepoint);
    Glyph& add(std::uint32_t codepoint);

    const FontFace& face_;
    int pixel_size_;
    float scale_ = 0;
    float ascent_ = 0;
    float line_height_ = 0;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
    const Glyph* ascii_[128] = {};  // the ASCII glyphs placed so far, looked up without hashing
    std::vector<unsigned char> coverage_;  // one glyph's bitmap while it is placed
    std::vector<std::shared_ptr<Texture>> pages_;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
};

// The UI font, read once per process: the asset folder's fonts/DejaVuSans.ttf if present, else
// the system's DejaVu Sans. Null, with one log line, when neither can be read.
const FontFace* ui_font(const std::filesystem::path& asset_root);

}  // namespace sky
