#include "engine/web/image_decode.h"

#include <algorithm>
#include <limits>

#include "engine/render/texture.h"

// The implementation lives in engine/render/texture.cpp; only the declarations are needed here.
#include <stb/stb_image.h>

namespace sky {
namespace {

// A zero-length IDAT before any image data makes this stb copy zero bytes to a null pointer
// (undefined behaviour that the sanitizer builds stop on); no encoder writes one, so such a
// file is turned away.
bool empty_first_idat(const std::vector<std::uint8_t>& png) {
    std::size_t at = 8;
    while (at + 8 <= png.size()) {
        std::uint32_t length = (std::uint32_t(png[at]) << 24) | (std::uint32_t(png[at + 1]) << 16) |
                               (std::uint32_t(png[at + 2]) << 8) | std::uint32_t(png[at + 3]);
        bool idat = png[at + 4] == 'I' && png[at + 5] == 'D' && png[at + 6] == 'A' && png[at + 7] == 'T';
        if (idat) return length == 0;
        if (length > png.size()) return false;  // broken: stb turns it away itself
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

}  // namespace

std::shared_ptr<Texture> decode_image(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits,
                                      std::string& why, std::string name) {
    if (bytes.empty()) {
        why = "the answer is empty, not an image";
        return nullptr;
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        why = "the image is too large";
        return nullptr;
    }
    // PNG only: fuzzing found out-of-bounds writes in this stb's JPEG Huffman tables with
    // crafted files, and a downloaded image is exactly such a file.
    static constexpr std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || !std::equal(png_signature, png_signature + 8, bytes.begin())) {
        why = "the answer is not a PNG image";
        return nullptr;
    }
    if (empty_first_idat(bytes)) {
        why = "the PNG image is malformed";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) {
        why = "the answer is not a readable PNG image";
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > limits.max_side || h > limits.max_side ||
        static_cast<std::int64_t>(w) * h > limits.max_pixels) {
        why = "the image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than allowed";
        return nullptr;
    }
    auto texture = Texture::decode(bytes, std::move(name));
    if (!texture) {
        why = "the image cannot be decoded";
        return nullptr;
    }
    // A header that lied about its size cannot get past this either.
    if (texture->width() != w || texture->height() != h) {
        why = "the image's size changed while decoding";
        return nullptr;
    }
    return texture;
}

}  // namespace sky
