// Banner image decoding: any bytes a server sends are either a bounded texture or an error, and
// the catalogue's image addresses always give a timestamp and a cache name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ads/xpr_addresses.h"
#include "engine/render/texture.h"
#include "engine/web/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    sky::ImageLimits limits;
    std::string why;
    auto texture = sky::decode_image(bytes, limits, why, "fuzz");
    if (texture) {
        if (texture->width() > limits.max_side || texture->height() > limits.max_side) __builtin_trap();
        if (texture->pixels().size() != static_cast<std::size_t>(texture->width()) * texture->height() * 4) __builtin_trap();
    } else if (why.empty()) {
        __builtin_trap();
    }
    const std::string address(reinterpret_cast<const char*>(data), size);
    (void)sky::ads::image_timestamp(address);
    sky::ads::CacheName name = sky::ads::cache_name(sky::ads::base_image_url(address), 7);
    if (name.plain && (name.full_name.find('/') != std::string::npos || name.full_name.find("..") != std::string::npos))
        __builtin_trap();
    return 0;
}
