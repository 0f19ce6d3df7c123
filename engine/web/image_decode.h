#pragma once
// Decodes downloaded image bytes (PNG through libpng, JPEG through libjpeg-turbo) into RGBA
// pixels. The dimensions are checked against the limits from the header, before any pixel
// memory is taken, so a hostile image cannot make the decoder allocate without bound.
//
// A decode is a job that works in steps: step(deadline) does at least one small piece of work
// (a few hundred bytes of input, or one row) and returns once the deadline has passed, so a
// caller without threads can spread an expensive image over many frames. Anything else than a
// PNG or a JPEG is refused.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/web_settings.h"

namespace sky {

class Texture;

enum class ImageFormat { Unknown, Png, Jpeg };
// From the first bytes (the signatures), never from an address or a content type.
ImageFormat sniff_image(const std::vector<std::uint8_t>& bytes);

class ImageDecodeJob {
public:
    using Clock = std::chrono::steady_clock;

    ImageDecodeJob(std::vector<std::uint8_t> bytes, const ImageLimits& limits);
    ~ImageDecodeJob();
    ImageDecodeJob(const ImageDecodeJob&) = delete;
    ImageDecodeJob& operator=(const ImageDecodeJob&) = delete;

    // Works until the image is done or failed, or the deadline has passed. True when finished.
    bool step(Clock::time_point deadline);
    // Steps until finished.
    void run_to_end();

    bool finished() const { return finished_.load(std::memory_order_acquire); }
    bool ok() const { return finished() && why_.empty(); }
    const std::string& why() const { return why_; }
    ImageFormat format() const { return format_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixels, rows top to bottom, 4 bytes each; taken once the job is finished.
    std::vector<std::uint8_t> take_pixels() { return std::move(pixels_); }
    // The texture of a finished job (null when it failed); made once.
    std::shared_ptr<Texture> texture(std::string name);
    std::size_t steps() const { return steps_; }

    // The format's own reader, behind this job.
    class Reader;

private:
    void fail(std::string why);
    void finish();

    std::vector<std::uint8_t> bytes_;
    ImageLimits limits_;
    ImageFormat format_ = ImageFormat::Unknown;
    std::unique_ptr<Reader> reader_;
    std::string why_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::size_t steps_ = 0;
    std::atomic<bool> finished_{false};
};

// The whole decode at once (cached files of tests, the fuzz target): null with why set when the
// bytes are not a PNG or JPEG image or break the limits.
std::shared_ptr<Texture> decode_image(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits,
                                      std::string& why, std::string name = {});

}  // namespace sky
