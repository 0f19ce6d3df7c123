#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"
#include "engine/services/file_bytes.h"

#define STB_IMAGE_IMPLEMENTATION
// A few bytes of header can claim any size; refuse the claim before the pixels are allocated.
#define STBI_MAX_DIMENSIONS 16384
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace sky {
namespace {

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

constexpr std::uintmax_t max_image_file_bytes = std::uintmax_t{64} << 20;
// 64 million pixels (256 MiB decoded): far past any texture or banner the game draws.
constexpr long long max_image_pixels = 64LL << 20;

// stb_image trusts a PNG chunk's length and allocates for it before reading: a few bytes that
// claim a gigabyte would get one. Every chunk must fit in the bytes actually there.
bool png_chunks_fit(const std::uint8_t* bytes, std::size_t size, std::string& why) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || !std::equal(signature, signature + 8, bytes)) return true;  // not a PNG
    std::size_t at = 8;
    while (at + 8 <= size) {
        std::uint64_t length = (std::uint64_t{bytes[at]} << 24) | (std::uint64_t{bytes[at + 1]} << 16) |
                               (std::uint64_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length > size - at - 8) {
            why = "a PNG chunk at byte " + std::to_string(at) + " runs past the end of the file";
            return false;
        }
        at += 8 + static_cast<std::size_t>(length) + 4;
    }
    return true;
}

// Decoded RGBA pixels, or null with why.
std::shared_ptr<Texture> decode_bytes(const std::uint8_t* bytes, std::size_t size, std::string name, std::string& why) {
    if (size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        why = size == 0 ? "no bytes" : "too large";
        return nullptr;
    }
    if (!png_chunks_fit(bytes, size, why)) return nullptr;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels)) {
        why = stbi_failure_reason();
        return nullptr;
    }
    if (static_cast<long long>(w) * h > max_image_pixels) {
        why = "the image is " + std::to_string(w) + "x" + std::to_string(h) + ", more pixels than allowed";
        return nullptr;
    }
    stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!data) {
        why = stbi_failure_reason();
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h, std::move(name));
    std::copy(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, t->edit_pixels().begin());
    stbi_image_free(data);
    return t;
}

}  // namespace

void (*Texture::gpu_release)(std::uint64_t owner, std::uint32_t handle) = nullptr;

Texture::~Texture() {
    if (gpu_handle && gpu_release) gpu_release(gpu_owner, gpu_handle);
}

namespace {
std::atomic<std::uint64_t> texture_count{0};  // banners are decoded off the main thread
}  // namespace

Texture::Texture(int width, int height, std::string name)
    : width_(std::max(1, width)), height_(std::max(1, height)), name_(std::move(name)), serial_(++texture_count),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255) {}

std::shared_ptr<Texture> Texture::load(const std::filesystem::path& file) {
    std::string bytes, why;
    std::shared_ptr<Texture> t;
    if (read_regular_file(file, max_image_file_bytes, bytes, why))
        t = decode_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), file.stem().string(), why);
    if (!t) Log::error("cannot read the image " + file.string() + ": " + why);
    return t;
}

std::shared_ptr<Texture> Texture::decode(const std::vector<std::uint8_t>& bytes, std::string name) {
    std::string why;
    return decode_bytes(bytes.data(), bytes.size(), std::move(name), why);
}

std::shared_ptr<Texture> Texture::adopt(int width, int height, std::vector<std::uint8_t> rgba, std::string name) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return nullptr;
    auto t = std::make_shared<Texture>(1, 1, std::move(name));
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::blank(int width, int height, Color fill, std::string name) {
    auto t = std::make_shared<Texture>(width, height, std::move(name));
    const std::uint8_t px[4] = {to_byte(fill.r), to_byte(fill.g), to_byte(fill.b), to_byte(fill.a)};
    for (std::size_t i = 0; i < t->pixels_.size(); i += 4) std::copy(px, px + 4, t->pixels_.begin() + static_cast<std::ptrdiff_t>(i));
    return t;
}

}  // namespace sky
