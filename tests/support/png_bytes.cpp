#include "tests/support/png_bytes.h"

#include "engine/render/png_file.h"
#include "tests/support/image_bytes.h"
#include "tests/support/temp_dir.h"

namespace sky::test {

std::string png_bytes(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    TempDir dir;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = 255;
    }
    std::string error;
    write_png(dir / "i.png", w, h, rgba, error);
    return read_file(dir / "i.png");
}

std::string png_claiming(std::uint32_t w, std::uint32_t h) {
    std::string png = png_bytes(4, 4);
    // IHDR's width and height, big-endian, right after the signature and the chunk header.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>((w >> (24 - 8 * i)) & 0xff);
        png[20 + i] = static_cast<char>((h >> (24 - 8 * i)) & 0xff);
    }
    fix_png_crcs(png);  // a reader that checks CRCs must still get as far as the size
    return png;
}

}  // namespace sky::test
