#pragma once
// The format readers behind ImageDecodeJob (engine-internal).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/image_decode.h"

namespace sky {

class ImageDecodeJob::Reader {
public:
    enum class Progress { More, Done, Failed };
    virtual ~Reader() = default;
    // Works until done, failed or past the deadline (always at least one piece).
    virtual Progress step(Clock::time_point deadline) = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA rows, filled by the reader
    std::string why;
};

// Input is handed to the decoders in pieces of this many bytes, so one piece is a bounded
// amount of work even for the most compressible data (deflate expands at most about 1000:1).
constexpr std::size_t image_input_piece = 512;

std::unique_ptr<ImageDecodeJob::Reader> make_png_reader(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits);
std::unique_ptr<ImageDecodeJob::Reader> make_jpeg_reader(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits);

// The limits check shared by both formats: empty when w x h is allowed.
std::string image_size_refusal(std::int64_t w, std::int64_t h, const ImageLimits& limits);

}  // namespace sky
