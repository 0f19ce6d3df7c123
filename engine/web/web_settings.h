#pragma once
// Limits every web request lives within. A catalogue is small, an image is bounded both in bytes
// and in pixels, so no answer can hold up the game or exhaust its memory.
#include <cstddef>
#include <cstdint>

namespace sky {

struct ImageLimits {
    int max_side = 4096;                          // pixels, either dimension
    std::int64_t max_pixels = 2048LL * 2048LL * 2;  // width × height, checked before decoding
};

struct WebSettings {
    long connect_timeout_ms = 10000;
    long total_timeout_ms = 30000;
    std::size_t max_text_bytes = 1u << 20;   // 1 MiB: catalogues and other documents
    std::size_t max_bytes = 8u << 20;        // 8 MiB: raw downloads
    std::size_t max_image_bytes = 4u << 20;  // 4 MiB: encoded images
    ImageLimits image;
    int max_redirects = 5;
    bool network = true;  // false: http and https requests fail at once (offline runs, fuzzing)
};

}  // namespace sky
