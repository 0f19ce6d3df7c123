// The image reader (PNG and JPEG through stb_image) on arbitrary bytes, as a texture file or a
// downloaded banner would reach it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    auto t = sky::Texture::decode(bytes, "fuzz");
    if (t && t->pixels().size() != static_cast<std::size_t>(t->width()) * static_cast<std::size_t>(t->height()) * 4)
        __builtin_trap();
    return 0;
}
