#pragma once
// Writing RGBA pixels (rows top to bottom) as a PNG file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sky {

// False with the reason when the file cannot be written.
bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string& error);

}  // namespace sky
