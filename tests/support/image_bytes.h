#pragma once
// Encoded images a server can send, made with the system's libpng and libjpeg: any size, bit
// depth, filter and interlacing, so tests can send the costly and the broken as well as the plain.
#include <cstdint>
#include <string>

namespace sky::test {

struct PngSpec {
    int width = 8, height = 8;
    int depth = 8;              // 8 or 16 bits a channel
    bool interlaced = false;    // Adam7
    bool paeth = false;         // Paeth filter on every row (the costliest to undo)
    bool noise = false;         // pixels that barely compress
};
std::string png_encoded(const PngSpec& spec);

std::string jpeg_encoded(int width, int height, bool progressive = false, int quality = 85);

// Rewrites the CRC of every chunk, after a test changed the bytes of one.
void fix_png_crcs(std::string& png);

}  // namespace sky::test
