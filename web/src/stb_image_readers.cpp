// The browser build's PNG and JPEG readers: stb_image (already in the engine for its own
// textures) in place of libpng and libjpeg, which are not built for WebAssembly here. Each image
// is checked against the limits before it is decoded, and decoded in one piece: the banners are
// small, and the encoded size is bounded by the web settings.
#include <stb/stb_image.h>

#include "engine/web/image_reader.h"

namespace sky {
namespace {

class StbReader : public ImageDecodeJob::Reader {
public:
    StbReader(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits) : bytes_(bytes), limits_(limits) {}

    Progress step(ImageDecodeJob::Clock::time_point) override {
        int w = 0, h = 0, channels = 0;
        const auto* data = bytes_.data();
        const int size = static_cast<int>(bytes_.size());
        if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
            why = stbi_failure_reason();
            return Progress::Failed;
        }
        if (std::string refusal = image_size_refusal(w, h, limits_); !refusal.empty()) {
            why = refusal;
            return Progress::Failed;
        }
        stbi_uc* rgba = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
        if (!rgba) {
            why = stbi_failure_reason();
            return Progress::Failed;
        }
        width = w;
        height = h;
        pixels.assign(rgba, rgba + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        stbi_image_free(rgba);
        return Progress::Done;
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    ImageLimits limits_;
};

}  // namespace

std::unique_ptr<ImageDecodeJob::Reader> make_png_reader(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits) {
    return std::make_unique<StbReader>(bytes, limits);
}

std::unique_ptr<ImageDecodeJob::Reader> make_jpeg_reader(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits) {
    return std::make_unique<StbReader>(bytes, limits);
}

}  // namespace sky
