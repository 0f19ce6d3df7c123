#include "engine/render/texture.h"

#include <algorithm>

#include "engine/core/log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace sky {
namespace {

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

void (*Texture::gpu_release)(std::uint64_t owner, std::uint32_t handle) = nullptr;

Texture::~Texture() {
    if (gpu_handle && gpu_release) gpu_release(gpu_owner, gpu_handle);
}

Texture::Texture(int width, int height, std::string name)
    : width_(std::max(1, width)), height_(std::max(1, height)), name_(std::move(name)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255) {}

std::shared_ptr<Texture> Texture::load(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::error("cannot read the image " + file.string() + ": " + stbi_failure_reason());
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h, file.stem().string());
    std::copy(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, t->pixels_.begin());
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::decode(const std::vector<std::uint8_t>& bytes, std::string name) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return nullptr;
    auto t = std::make_shared<Texture>(w, h, std::move(name));
    std::copy(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, t->pixels_.begin());
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::blank(int width, int height, Color fill, std::string name) {
    auto t = std::make_shared<Texture>(width, height, std::move(name));
    const std::uint8_t px[4] = {to_byte(fill.r), to_byte(fill.g), to_byte(fill.b), to_byte(fill.a)};
    for (std::size_t i = 0; i < t->pixels_.size(); i += 4) std::copy(px, px + 4, t->pixels_.begin() + static_cast<std::ptrdiff_t>(i));
    return t;
}

}  // namespace sky
