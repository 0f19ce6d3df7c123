/*
 * Encodes RGBA pixels as a PNG in memory, through a callback that gathers the encoder's output,
 * and writes the file only once the encoding has succeeded.
 */
#include "engine/render/png_file.h"

#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include "engine/services/file_bytes.h"

namespace sky {
namespace {

void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string& error) {
    // Multiplied as size_t, since a large image's byte count can overflow an int. A 2 x 2 image
    // needs 16 bytes; more than that is accepted.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "no pixels to write";
        return false;
    }
    std::vector<std::uint8_t> encoded;
    if (!stbi_write_png_to_func(append, &encoded, width, height, 4, rgba.data(), width * 4)) {
        error = "the PNG encoder failed";
        return false;
    }
    if (!write_regular_file(file, std::string(encoded.begin(), encoded.end()), error)) return false;
    return true;
}

}  // namespace sky
