// Text: UTF-8 decoding that survives any bytes, glyphs drawn at whole pixels from an atlas at
// their on-screen size (sharp at every window size), wrapping and alignment.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/overlay.h"
#include "engine/render/texture.h"
#include "engine/content/content_library.h"
#include "engine/ui/glyph_atlas.h"
#include "tests/engine/ui/ui_fixture.h"

namespace sky::test {
namespace {

// Follows text from bytes to pixels: decoding into code points, laying glyphs out from an atlas,
// and drawing Text components into the overlay. The atlas test calls lay_out_text itself with two
// atlases of the same face and size and compares the results glyph by glyph. The component tests
// go through label(), step() and quads(), and judge the result from the quads' bounds, since the
// overlay keeps no record of lines or words. Those tests run at scale 1 unless they change the
// window size, so font sizes and box sizes can be read as pixels.
TEST(Utf8, DecodesValidTextAndReplacesMalformedBytes) {
    struct Case {
        std::string bytes;
        std::vector<std::uint32_t> expected;
    };
    constexpr std::uint32_t bad = 0xFFFD;
    // A malformed sequence is given up one byte at a time, so the number of replacements equals
    // the number of bytes here: in the surrogate case the lead byte is refused, then the two bytes
    // after it are strays. The literal for the stray byte is split before "b" because b is a hex
    // digit and would otherwise join the escape.
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\xA9", {0xE9}},                  // é
        {"\xE2\x82\xAC", {0x20AC}},            // €
        {"\xF0\x9F\x9A\x81", {0x1F681}},       // helicopter
        {"\xC3", {bad}},                       // cut short
        {"a\x80" "b", {'a', bad, 'b'}},        // stray continuation byte
        {"\xC0\xAF", {bad, bad}},              // overlong
        {"\xED\xA0\x80", {bad, bad, bad}},     // a surrogate half
        {"\xF4\x90\x80\x80", {bad, bad, bad, bad}},  // past U+10FFFF
        {"\xFF", {bad}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> got;
        // The loop has no step of its own: next_code_point moves the index on. It has to advance
        // by at least one byte even on malformed input, or this would never end.
        for (std::size_t at = 0; at < c.bytes.size();) got.push_back(next_code_point(c.bytes, at));
        EXPECT_EQ(got, c.expected) << c.bytes;
        // Cleaning must not change what the text decodes to, replacements included, so decoding
        // the cleaned string gives the same list again.
        std::string clean = valid_utf8(c.bytes);
        std::vector<std::uint32_t> again;
        for (std::size_t at = 0; at < clean.size();) again.push_back(next_code_point(clean, at));
        EXPECT_EQ(again, c.expected) << "re-encoded " << c.bytes;
    }
}

// Glyphs placed when the atlas is made sit elsewhere on its pages than glyphs placed as texts
// first ask for them; what a text lays out and draws must not tell the two apart.
using GlyphAtlasUpFront = UiFixture;

TEST_F(GlyphAtlasUpFront, LaysOutAndDrawsTextExactlyAsPlacingOnFirstUse) {
    const FontFace* face = ui_font(engine.content().asset_root());
    ASSERT_NE(face, nullptr) << "DejaVu Sans is needed (fonts-dejavu-core)";
    struct Case {
        int pixels;
        std::string text;
        TextBox box;
    };
    // The sizes, alignments and boxes vary so that both atlases are compared over wrapping,
    // explicit line breaks and several pages. Characters such as Ä, € and the helicopter are
    // outside printable ASCII, so the atlas filled up front also has to deal with glyphs it did
    // not place in advance.
    const Case cases[] = {
        {14, "Altitude 123 m", {{300, 40}}},
        {20, "Distance: 4.5 km ÄÉ€ {~}", {{400, 40}, TextAlignment::MiddleCenter}},
        {31, "Fires left 3 of 5, water 87 % wrapping onto more lines", {{160, 400}, TextAlignment::UpperRight}},
        {64, "The quick brown fox\njumps over the lazy dog \xF0\x9F\x9A\x81 0123456789", {{900, 300}, TextAlignment::LowerLeft, false, 1.3f}},
        {150, "Wide type fills pages: @#$%&WMQ", {{2000, 400}}},  // several pages either way
    };
    // A glyph's ink as it stands on its page.
    auto ink = [](const PlacedGlyph& g) {
        // The uv corners times the page size give the glyph's texel rectangle. Rounding is needed
        // because the product may fall just short of a whole number, and truncating it would shift
        // the rectangle by a texel.
        const Texture& page = *g.page;
        std::vector<std::uint8_t> out;
        int x0 = static_cast<int>(std::lround(g.uv_min.x * static_cast<float>(page.width())));
        int y0 = static_cast<int>(std::lround(g.uv_min.y * static_cast<float>(page.height())));
        int x1 = static_cast<int>(std::lround(g.uv_max.x * static_cast<float>(page.width())));
        int y1 = static_cast<int>(std::lround(g.uv_max.y * static_cast<float>(page.height())));
        // One texel of border each side: a neighbour bleeding into it would show.
        for (int y = y0 - 1; y <= y1; ++y)
            for (int x = x0 - 1; x <= x1; ++x) {
                // A glyph at the edge of its page has border texels outside it; they count as
                // empty, which is what a clear border inside the page gives too.
                bool inside = x >= 0 && y >= 0 && x < page.width() && y < page.height();
                // Pixels are stored row by row with four bytes each, and only the fourth, the
                // alpha, is compared.
                out.push_back(inside ? page.pixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width()) +
                                                      static_cast<std::size_t>(x)) * 4 + 3]
                                     : 0);
            }
        return out;
    };
    for (const auto& c : cases) {
        auto on_use = GlyphAtlas::create(*face, c.pixels, {});
        auto up_front = GlyphAtlas::create(*face, c.pixels, GlyphAtlas::printable_ascii);
        ASSERT_TRUE(on_use && up_front);
        EXPECT_EQ(on_use->page_count(), 0u) << "nothing placed before it is asked for";
        EXPECT_GE(up_front->page_count(), 1u);
        // The same scratch vector goes to both calls, so what the first leaves in it must not
        // affect the second.
        std::vector<std::uint32_t> scratch;
        std::vector<PlacedGlyph> a, b;
        lay_out_text(c.text, *on_use, c.box, scratch, a);
        lay_out_text(c.text, *up_front, c.box, scratch, b);
        // Both lists are indexed together below, so a difference in length has to end the test
        // here.
        ASSERT_EQ(a.size(), b.size()) << c.text;
        ASSERT_FALSE(a.empty());
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Position and ink are compared, but not uv or page, because those may differ between
            // the two atlases.
            EXPECT_EQ(a[i].min, b[i].min) << c.text << " glyph " << i;
            EXPECT_EQ(a[i].max, b[i].max) << c.text << " glyph " << i;
            EXPECT_EQ(ink(a[i]), ink(b[i])) << c.text << " glyph " << i;
        }
    }
}

class TextDrawing : public UiFixture {
protected:
    // Each call adds another label in the middle of the canvas, and earlier ones go on being drawn
    // until they are destroyed.
    Text& label(const std::string& s, Vec2 size, TextAlignment align = TextAlignment::UpperLeft, int font_size = 20) {
        Text& t = element("Label", {0, 0}, size).add_component<Text>();
        t.text = s;
        t.alignment = align;
        t.font_size = font_size;
        return t;
    }
    // Returns a copy, so the quads of one frame stay usable after the next step.
    std::vector<OverlayQuad> quads() { return engine.overlay().quads(); }
    static UiRect bounds(const std::vector<OverlayQuad>& qs) {
        // Starts inside out, so the first quad sets every side. With no quads it is returned like
        // this.
        UiRect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const auto& q : qs) {
            r.min = glm::min(r.min, q.min);
            r.max = glm::max(r.max, q.max);
        }
        return r;
    }
    static int line_count(const std::vector<OverlayQuad>& qs) {
        std::vector<float> tops;
        for (const auto& q : qs) tops.push_back(q.max.y);
        std::sort(tops.begin(), tops.end());
        // Glyph bottoms of one line differ by descenders only, far less than a line.
        int lines = tops.empty() ? 0 : 1;
        // The values are the quads' bottom edges, since y runs down. Once sorted, a gap above 12
        // pixels starts a new line: bottoms at 100, 104, 124 and 128 have gaps of 4, 20 and 4,
        // which makes two lines. The limit suits the default font size of 20 at scale 1.
        for (std::size_t i = 1; i < tops.size(); ++i) lines += tops[i] - tops[i - 1] > 12 ? 1 : 0;
        return lines;
    }
};

TEST_F(TextDrawing, GlyphsSitOnWholePixelsAtTheirOnScreenSize) {
    ASSERT_NE(ui_font(engine.content().asset_root()), nullptr) << "DejaVu Sans is needed (fonts-dejavu-core)";
    label("Skyhaul ÄÉ 42", {400, 60});
    float heights[2] = {0, 0};
    int i = 0;
    for (Vec2 window : {Vec2(1280, 720), Vec2(1920, 1080)}) {
        engine.pointers().window_size = window;
        step();
        auto qs = quads();
        // Seven letters, two accented capitals and two digits; the spaces produce no quads.
        ASSERT_EQ(qs.size(), 11u) << "one quad per glyph with ink";
        for (const auto& q : qs) {
            ASSERT_NE(q.texture, nullptr);
            EXPECT_EQ(q.min, glm::round(q.min));
            // The uv extent times the texture size is the number of texels shown. If it equals the
            // quad's size in pixels, the glyph is drawn without scaling.
            Vec2 texels = (q.uv_max - q.uv_min) * Vec2(q.texture->width(), q.texture->height());
            EXPECT_NEAR(texels.x, q.max.x - q.min.x, 1e-3f) << "one texel per pixel";
            EXPECT_NEAR(texels.y, q.max.y - q.min.y, 1e-3f) << "one texel per pixel";
        }
        heights[i++] = bounds(qs).size().y;
    }
    // The tolerance is there because glyph bounds are whole pixels at both sizes, so the ratio is
    // rarely exactly 1.5.
    EXPECT_NEAR(heights[1] / heights[0], 1.5f, 0.1f) << "rasterised afresh at 1.5 times the size";
}

TEST_F(TextDrawing, WrapsBetweenWordsAndInsideTooLongOnes) {
    // The box is wide enough for any one of these words at size 20 but not for two, hence three
    // lines.
    Text& t = label("one two three", {70, 200});
    step();
    auto qs = quads();
    EXPECT_EQ(line_count(qs), 3);
    UiRect box = t.game_object().get_component<RectTransform>()->screen_rect();
    EXPECT_LE(bounds(qs).max.x, box.max.x + 1);

    t.text = "Supercalifragilistic";
    step();
    qs = quads();
    // A single word wider than the box has to break between letters. Where it breaks depends on
    // the glyph widths, so only a minimum is checked.
    EXPECT_GE(line_count(qs), 3);
    EXPECT_LE(bounds(qs).max.x, box.max.x + 1);

    t.wrap = false;
    step();
    EXPECT_EQ(line_count(quads()), 1);
    // Wrapping is still off here: a line break in the text counts regardless of it.
    t.text = "first\nsecond";
    step();
    EXPECT_EQ(line_count(quads()), 2);
}

TEST_F(TextDrawing, AlignsInsideItsRect) {
    struct Case {
        TextAlignment align;
        float x, y;  // where the ink's centre is expected, as a fraction of the box
    };
    const Case cases[] = {
        {TextAlignment::MiddleCenter, 0.5f, 0.5f},
        {TextAlignment::UpperLeft, -1, -1},
        {TextAlignment::LowerRight, -1, -1},
    };
    for (const auto& c : cases) {
        Text& t = label("Mission", {300, 100}, c.align);
        step();
        UiRect box = t.game_object().get_component<RectTransform>()->screen_rect();
        UiRect ink = bounds(quads());
        if (c.align == TextAlignment::MiddleCenter) {
            // The tolerances allow for ink not filling its line: "Mission" has no descenders, so
            // its ink sits a little off the line's middle, more so vertically.
            EXPECT_NEAR(ink.center().x, box.center().x, 2);
            EXPECT_NEAR(ink.center().y, box.center().y, 4);
        } else if (c.align == TextAlignment::UpperLeft) {
            EXPECT_NEAR(ink.min.x, box.min.x, 3);
            EXPECT_NEAR(ink.min.y, box.min.y, 8);
        } else {
            EXPECT_NEAR(ink.max.x, box.max.x, 3);
            EXPECT_NEAR(ink.max.y, box.max.y, 8);
        }
        // Without this, the next case's bounds would take in this label's glyphs as well.
        engine.destroy(t.game_object());
        step();
    }
}

TEST_F(TextDrawing, NothingToDrawIsNoError) {
    label("", {100, 40});
    label("tiny", {100, 40}, TextAlignment::UpperLeft, 0);
    // The length counts bytes: two invalid ones, eleven of plain text and a final lead byte with
    // nothing after it.
    label(std::string("\xFF\xFE bad bytes \xC3", 14), {300, 40});
    step();
    EXPECT_FALSE(quads().empty());  // the bad bytes show as replacement glyphs, the rest as text
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

// The player's text size draws every text larger where its box has room, and no larger than
// fits where it has none (never below the fitting of the designed size); high contrast puts a
// dark rim under each glyph and turns a see-through dark plate opaque, leaving others alone.
TEST_F(TextDrawing, TextSizeGrowsTextsThatHaveRoomAndKeepsTheOthersInTheirBoxes) {
    ASSERT_NE(ui_font(engine.content().asset_root()), nullptr);
    Text& roomy = label("PLAY", {400, 80}, TextAlignment::MiddleCenter);
    step();
    const float designed = bounds(quads()).size().y;
    ui_system(engine).set_text_scale(1.5f);
    step();
    EXPECT_NEAR(bounds(quads()).size().y / designed, 1.5f, 0.1f) << "small print grows by the whole setting";
    roomy.font_size = 40;
    ui_system(engine).set_text_scale(1);
    step();
    const float title = bounds(quads()).size().y;
    ui_system(engine).set_text_scale(1.5f);
    step();
    EXPECT_NEAR(bounds(quads()).size().y, title, 1) << "a title reads well already";
    roomy.font_size = 20;

    roomy.text = "A long line that just fits";
    roomy.wrap = false;
    ui_system(engine).set_text_scale(1);
    step();
    const float width = bounds(quads()).size().x;
    ASSERT_LE(width, 400);
    ui_system(engine).set_text_scale(1.5f);
    step();
    EXPECT_LE(bounds(quads()).size().x, 401) << "a bigger text still keeps inside its box";
    EXPECT_GE(bounds(quads()).size().x, width - 1);

    for (float bad : {0.5f, 7.0f, std::nanf("")}) {
        ui_system(engine).set_text_scale(bad);
        EXPECT_GE(ui_system(engine).text_scale(), 1.0f);
        EXPECT_LE(ui_system(engine).text_scale(), 1.5f);
    }
}

// A text code filled in (a hint with the player's key in it) has no English to be measured
// against: it shrinks to keep inside its box rather than wrapping out of it.
TEST_F(TextDrawing, AFilledInTextShrinksIntoItsBox) {
    Text& t = label("Keys:  PAGE DOWN / SPACE GO", {300, 26}, TextAlignment::MiddleLeft);
    t.translate = false;
    step();
    EXPECT_EQ(line_count(quads()), 1);
    const UiRect r = bounds(quads());
    EXPECT_LE(r.max.x - r.min.x, 301);
    t.translate = true;  // a translated text keeps its size where its English ran over too
    t.text = "Keys:  PAGE DOWN / SPACE GO ";
    step();
    EXPECT_EQ(line_count(quads()), 2);
}

TEST_F(TextDrawing, HighContrastRimsTheGlyphsAndMakesDarkPlatesOpaque) {
    label("HUD", {200, 60});
    Image& plate = element("Plate", {0, 100}, {100, 40}).add_component<Image>();
    plate.color = Color{0.05f, 0.08f, 0.12f, 0.6f};
    Image& light = element("Light", {0, -100}, {100, 40}).add_component<Image>();
    light.color = Color{1, 0.8f, 0.3f, 0.6f};
    step();
    const auto plain = quads();
    ui_system(engine).set_high_contrast(true);
    step();
    const auto contrast = quads();
    ASSERT_EQ(plain.size(), 5u);  // three glyphs, two plates
    EXPECT_EQ(contrast.size(), 2u + 3u * 9u) << "eight rim copies under each glyph";
    int opaque_plates = 0, light_kept = 0, dark_glyphs = 0;
    for (const OverlayQuad& q : contrast) {
        if (!q.texture && q.color.a > 0.9f && q.color.r < 0.1f) ++opaque_plates;
        if (!q.texture && q.color.r == 1 && q.color.a == 0.6f) ++light_kept;
        if (q.texture && q.color.r == 0 && q.color.g == 0 && q.color.b == 0) ++dark_glyphs;
    }
    EXPECT_EQ(opaque_plates, 1);
    EXPECT_EQ(light_kept, 1) << "a bright plate is no backing: it keeps its colour";
    EXPECT_EQ(dark_glyphs, 24);
}

}  // namespace
}  // namespace sky::test
