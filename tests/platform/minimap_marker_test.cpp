// The minimap's marker painter decides most texels from their centres alone; every texel must
// still come out exactly as four samples each (for the arrow and for its outline) say.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "platform/minimap_painter.h"

namespace sky::test {
namespace {

// The marker painted the plain way: every texel from its four samples of the arrow and of its
// outline.
std::vector<std::uint8_t> sampled_arrow(int w, int h, float heading_degrees, Color color) {
    const platform::ArrowShape arrow(w, h, heading_degrees);
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int in = 0, near = 0;
            for (int s = 0; s < 4; ++s) {
                Vec2 q(x + 0.25f + 0.5f * (s & 1), y + 0.25f + 0.5f * (s >> 1));
                in += arrow.holds(q);
                near += arrow.outline_holds(q);
            }
            float r = 0, g = 0, b = 0, a = 0;
            if (near) r = g = b = 0.1f, a = near / 4.0f;
            if (in) {
                float t = in / 4.0f;
                r += (color.r - r) * t, g += (color.g - g) * t, b += (color.b - b) * t, a += (color.a - a) * t;
                a = std::max(a, t);
            }
            std::uint8_t* px = &out[(static_cast<std::size_t>(y) * w + x) * 4];
            px[0] = byte(r), px[1] = byte(g), px[2] = byte(b), px[3] = byte(a);
        }
    return out;
}

TEST(MinimapMarker, EveryTexelIsWhatItsFourSamplesSay) {
    struct Case {
        int w, h;
        float from, to, step;
        Color color;
    };
    const Case cases[] = {
        {48, 48, -2.0f, 362.0f, 0.25f, {1.0f, 0.80f, 0.10f, 1}},  // the game's marker, fine steps
        {48, 48, 44.99f, 45.01f, 0.0005f, {1.0f, 0.80f, 0.10f, 1}},  // edges running through texel corners
        {48, 48, 0.0f, 360.0f, 7.5f, {0.2f, 0.9f, 1.0f, 0.5f}},
        {37, 20, 0.0f, 360.0f, 0.37f, {0.2f, 0.9f, 1.0f, 1}},       // odd and wide
        {7, 7, 0.0f, 360.0f, 1.0f, {1, 1, 1, 1}},
        {128, 128, 0.0f, 360.0f, 6.1f, {1.0f, 0.80f, 0.10f, 1}},
    };
    for (const Case& k : cases) {
        auto tex = Texture::blank(k.w, k.h, {0, 0, 0, 0});
        int differing = 0;
        float first = 0;
        for (float heading = k.from; heading <= k.to; heading += k.step) {
            platform::paint_arrow(*tex, heading, k.color);
            if (tex->pixels() != sampled_arrow(k.w, k.h, heading, k.color) && differing++ == 0) first = heading;
        }
        EXPECT_EQ(differing, 0) << k.w << " x " << k.h << ", first at heading " << first;
    }
}

}  // namespace
}  // namespace sky::test
