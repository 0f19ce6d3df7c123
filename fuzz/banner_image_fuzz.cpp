// Banner image decoding (libpng and libjpeg-turbo, as downloads reach them): any bytes a server
// sends are either a bounded texture or an error, decoded whole and again in the smallest steps
// a frame without threads takes, with the same result; and the catalogue's image addresses
// always give a timestamp and a cache name.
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
    sky::ImageDecodeJob job(bytes, limits);
    const auto past = sky::ImageDecodeJob::Clock::now();
    std::size_t steps = 0;
    while (!job.step(past))
        if (++steps > 4 * size + 100000) __builtin_trap();  // every step makes progress
    if (job.ok() != static_cast<bool>(texture)) __builtin_trap();
    if (texture && (job.width() != texture->width() || job.take_pixels() != texture->pixels())) __builtin_trap();
    const std::string address(reinterpret_cast<const char*>(data), size);
    (void)sky::ads::image_timestamp(address);
    sky::ads::CacheName name = sky::ads::cache_name(sky::ads::base_image_url(address), 7);
    if (name.plain && (name.full_name.find('/') != std::string::npos || name.full_name.find("..") != std::string::npos))
        __builtin_trap();
    return 0;
}
