#pragma once
// Decodes downloaded image bytes (PNG) into a texture, reading the dimensions from the
// header first so that a hostile image cannot make the decoder allocate without bound.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/web_settings.h"

namespace sky {

class Texture;

// Null with why set when the bytes are not an image or break the limits.
std::shared_ptr<Texture> decode_image(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits,
                                      std::string& why, std::string name = {});

}  // namespace sky
