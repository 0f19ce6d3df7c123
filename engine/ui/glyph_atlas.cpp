/*
 * Finds and loads the UI font, then rasterises its glyphs into texture pages. A lookup tries the
 * ASCII table, then the map, and only then places a new glyph. Placement fills a page in shelves,
 * left to right and then downwards, and just the last page receives glyphs. Metrics are scaled
 * from font units to pixels with one factor per atlas.
 */
#include "engine/ui/glyph_atlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "engine/core/log.h"
#include "engine/render/texture.h"

// Static: the engine keeps its own copy, so no other stb user can clash with it.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace sky {

class FontFace {
public:
    // stbtt_fontinfo points into these bytes rather than copying them, so they must stay unchanged
    // for as long as info is used.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

namespace {

constexpr int page_size = 512;
// Empty texels before each glyph and between neighbours, so that one glyph's edge does not touch
// the next.
constexpr int padding = 1;

// Lists paths in order of preference: the asset folder, the user's data directory, then the system
// ones. Nothing is checked for existence here.
std::vector<std::filesystem::path> font_candidates(const std::filesystem::path& asset_root) {
    const char* file = "DejaVuSans.ttf";
    std::vector<std::filesystem::path> out;
    if (!asset_root.empty()) out.push_back(asset_root / "fonts" / file);
    std::vector<std::filesystem::path> data_dirs;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) data_dirs.emplace_back(home);
    else if (const char* h = std::getenv("HOME"); h && *h) data_dirs.push_back(std::filesystem::path(h) / ".local/share");
    std::string dirs = std::getenv("XDG_DATA_DIRS") && *std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS")
                                                                                       : "/usr/local/share:/usr/share";
    // Splits at colons and skips empty pieces: "/a::/b" yields /a and /b. The <= is harmless at
    // the end, where the piece is empty.
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        if (end > at) data_dirs.emplace_back(dirs.substr(at, end - at));
        at = end + 1;
    }
    for (const auto& d : data_dirs)
        for (const char* sub : {"fonts/truetype/dejavu", "fonts/dejavu", "fonts/TTF", "fonts"})
            out.push_back(d / sub / file);
    return out;
}

std::unique_ptr<FontFace> read_face(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    auto face = std::make_unique<FontFace>();
    face->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Index 0 picks the first font, which matters when the file is a collection; a negative offset
    // means the data is not a font stb knows.
    int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
    if (face->bytes.empty() || offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) return nullptr;
    return face;
}

}  // namespace

const FontFace* ui_font(const std::filesystem::path& asset_root) {
    static std::mutex mutex;
    static bool tried = false;
    static std::unique_ptr<FontFace> face;
    std::lock_guard lock(mutex);
    if (!tried) {
        // Set before the search, so a failure is remembered too. The asset_root of the first call
        // decides for the whole process, and later calls get the same result.
        tried = true;
        for (const auto& f : font_candidates(asset_root)) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(f, ec)) continue;
            if ((face = read_face(f))) break;
        }
        if (!face) Log::error("no UI font: DejaVuSans.ttf is neither in the assets' fonts folder nor installed (fonts-dejavu-core); texts stay blank");
    }
    return face.get();
}

namespace {
// U+0020 to U+007E.
constexpr auto printable = [] {
    // 0x7F is excluded, leaving 95 characters.
    std::array<char32_t, 0x7F - 0x20> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char32_t>(0x20 + i);
    return out;
}();
}  // namespace

const std::u32string_view GlyphAtlas::printable_ascii{printable.data(), printable.size()};

std::unique_ptr<GlyphAtlas> GlyphAtlas::create(const FontFace& face, int pixel_size, std::u32string_view up_front) {
    if (pixel_size < 1) return nullptr;
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas(face, pixel_size));
    atlas->glyphs_.reserve(up_front.size() + 32);
    for (char32_t c : up_front) atlas->glyph(static_cast<std::uint32_t>(c));
    return atlas;
}

GlyphAtlas::GlyphAtlas(const FontFace& face, int pixel_size) : face_(face), pixel_size_(pixel_size) {
    scale_ = stbtt_ScaleForMappingEmToPixels(&face_.info, static_cast<float>(pixel_size));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face_.info, &ascent, &descent, &gap);
    ascent_ = std::round(static_cast<float>(ascent) * scale_);
    // Descent is negative in font units, so subtracting it adds the depth below the baseline.
    line_height_ = std::round(static_cast<float>(ascent - descent + gap) * scale_);
}

GlyphAtlas::~GlyphAtlas() = default;

const Glyph& GlyphAtlas::glyph(std::uint32_t codepoint) {
    if (codepoint < std::size(ascii_) && ascii_[codepoint]) return *ascii_[codepoint];
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    return add(codepoint);
}

Glyph& GlyphAtlas::add(std::uint32_t codepoint) {
    // The entry exists even if nothing gets drawn for it, so blank or oversized glyphs are not
    // tried again.
    Glyph& g = glyphs_[codepoint];
    place(g, codepoint);
    if (codepoint < std::size(ascii_)) ascii_[codepoint] = &g;  // map nodes never move
    return g;
}

float GlyphAtlas::kerning(std::uint32_t left, std::uint32_t right) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&face_.info, static_cast<int>(left), static_cast<int>(right))) * scale_;
}

void GlyphAtlas::place(Glyph& g, std::uint32_t codepoint) {
    const stbtt_fontinfo* info = &face_.info;
    // Characters the font lacks show its missing-glyph box.
    int index = stbtt_FindGlyphIndex(info, static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, index, &advance, &bearing);
    // Set before the early returns below, so a space still moves the pen.
    g.advance = static_cast<float>(advance) * scale_;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, index, scale_, scale_, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || stbtt_IsGlyphEmpty(info, index)) return;
    if (w + 2 * padding > page_size || h + 2 * padding > page_size) return;  // absurd sizes draw nothing

    // Starts a new shelf when the row is full: at shelf_x_ 500 a glyph 20 wide needs 521 of 512
    // texels. The new shelf begins below the tallest glyph of the old one.
    if (shelf_x_ + w + padding > page_size) {
        shelf_x_ = 0;
        shelf_y_ += shelf_h_;
        shelf_h_ = 0;
    }
    // Checked after the shelf change, so it tests the row the glyph would really use. Earlier
    // pages stay alive in pages_ because their glyphs still point to them.
    if (pages_.empty() || shelf_y_ + h + padding > page_size) {
        auto page = Texture::blank(page_size, page_size, Color{1, 1, 1, 0}, "glyphs " + std::to_string(pixel_size_));
        // Glyph quads sit on whole pixels at the atlas's own size: sample texels exactly.
        page->smooth = false;
        page->repeat = false;
        pages_.push_back(std::move(page));
        shelf_x_ = shelf_y_ = shelf_h_ = 0;
    }
    Texture& page = *pages_.back();
    int px = shelf_x_ + padding, py = shelf_y_ + padding;
    std::vector<unsigned char>& coverage = coverage_;
    // The buffer is a member so its capacity is reused from glyph to glyph.
    coverage.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    stbtt_MakeGlyphBitmap(info, coverage.data(), w, h, w, scale_, scale_, index);
    auto& pixels = page.edit_pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t at = (static_cast<std::size_t>(py + y) * page_size + static_cast<std::size_t>(px + x)) * 4;
            // Only alpha is written; the page starts as transparent white, so the colour can come
            // from whoever draws the text.
            pixels[at + 3] = coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
        }
    page.changed();
    shelf_x_ += w + padding;
    // The shelf grows to its tallest glyph, which sets where the next one starts.
    shelf_h_ = std::max(shelf_h_, h + padding);

    g.page = &page;
    g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
    g.offset = Vec2(static_cast<float>(x0), static_cast<float>(y0));
    // Texel positions become fractions of the page: the first glyph, at texel 1, starts at 1/512.
    g.uv_min = Vec2(static_cast<float>(px) / page_size, static_cast<float>(py) / page_size);
    g.uv_max = Vec2(static_cast<float>(px + w) / page_size, static_cast<float>(py + h) / page_size);
}

}  // namespace sky
