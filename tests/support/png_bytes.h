#pragma once
// Encoded images for tests that download or decode them.
#include <cstdint>
#include <string>
#include <vector>

namespace sky::test {

// A w × h PNG of one colour (r, g, b, 255).
std::string png_bytes(int w, int h, std::uint8_t r = 200, std::uint8_t g = 40, std::uint8_t b = 40);
// A small PNG whose header claims w × h pixels.
std::string png_claiming(std::uint32_t w, std::uint32_t h);

}  // namespace sky::test
