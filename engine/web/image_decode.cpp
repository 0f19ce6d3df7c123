/*
 * Recognises an image by its leading bytes, hands it to the matching reader and drives that reader
 * in steps until pixels or a reason for failure come out. Both outcomes drop the reader and set
 * the atomic finished flag last, and later steps return at once. decode_image runs the same job in
 * one go.
 */
#include "engine/web/image_decode.h"

#include <algorithm>

#include "engine/render/texture.h"
#include "engine/web/image_reader.h"

namespace sky {

ImageFormat sniff_image(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::equal(png_signature, png_signature + 8, bytes.begin())) return ImageFormat::Png;
    // Start of image, then the first marker.
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

// Both sides must pass before the product is taken. With max_side 100 and max_pixels 1000, 50 x 30
// is refused for its 1500 pixels though each side fits.
std::string image_size_refusal(std::int64_t w, std::int64_t h, const ImageLimits& limits) {
    if (w > 0 && h > 0 && w <= limits.max_side && h <= limits.max_side && w * h <= limits.max_pixels) return {};
    return "the image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than allowed";
}

// The readers keep a reference to bytes_, not a copy, so it must stay unchanged while reader_
// lives. bytes_ is declared before format_, so it is filled before it is sniffed.
ImageDecodeJob::ImageDecodeJob(std::vector<std::uint8_t> bytes, const ImageLimits& limits)
    : bytes_(std::move(bytes)), limits_(limits), format_(sniff_image(bytes_)) {
    if (bytes_.empty()) fail("the answer is empty, not an image");
    else if (format_ == ImageFormat::Png) reader_ = make_png_reader(bytes_, limits_);
    else if (format_ == ImageFormat::Jpeg) reader_ = make_jpeg_reader(bytes_, limits_);
    else fail("the answer is not a PNG or JPEG image");
}

ImageDecodeJob::~ImageDecodeJob() = default;

void ImageDecodeJob::fail(std::string why) {
    // An empty why_ is how ok() recognises success, so a failure needs some text here.
    why_ = why.empty() ? "the image cannot be decoded" : std::move(why);
    reader_.reset();
    pixels_.clear();
    finished_.store(true, std::memory_order_release);
}

void ImageDecodeJob::finish() {
    width_ = reader_->width;
    height_ = reader_->height;
    pixels_ = std::move(reader_->pixels);
    reader_.reset();
    bytes_.clear();
    bytes_.shrink_to_fit();
    // The release store pairs with the acquire in finished(): a thread that sees true also sees
    // the size and pixels written above.
    finished_.store(true, std::memory_order_release);
}

bool ImageDecodeJob::step(Clock::time_point deadline) {
    // reader_ is null once the job has finished, so this return must come before it is used.
    if (finished()) return true;
    ++steps_;
    switch (reader_->step(deadline)) {
        case Reader::Progress::More: return false;
        case Reader::Progress::Done: finish(); return true;
        case Reader::Progress::Failed: fail(reader_->why); return true;
    }
    return false;
}

void ImageDecodeJob::run_to_end() {
    while (!step(Clock::time_point::max())) {
    }
}

std::shared_ptr<Texture> ImageDecodeJob::texture(std::string name) {
    if (!ok() || width_ <= 0) return nullptr;
    return Texture::adopt(width_, height_, take_pixels(), std::move(name));
}

std::shared_ptr<Texture> decode_image(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits,
                                      std::string& why, std::string name) {
    ImageDecodeJob job(bytes, limits);
    job.run_to_end();
    if (!job.ok()) {
        why = job.why();
        return nullptr;
    }
    return job.texture(std::move(name));
}

}  // namespace sky
