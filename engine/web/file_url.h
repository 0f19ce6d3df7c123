#pragma once
// file:/// addresses: the path they name, and a bounded read of a regular file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

// True when url starts with "file://" (any letter case of the scheme).
bool is_file_url(std::string_view url);
// The local path: the text after "file://" up to any "?", taken literally (no %-decoding), with
// repeated leading slashes made one ("file:///" followed by an absolute path names that path). Empty when it is not absolute.
std::optional<std::filesystem::path> file_url_path(std::string_view url);
// "file://" followed by the absolute path.
std::string file_url_of(const std::filesystem::path& path);

// Reads a regular file of at most max_bytes; anything else (missing, a folder, a device, a
// pipe, too large) is an error with why set.
bool read_bounded_file(const std::filesystem::path& path, std::size_t max_bytes, std::vector<std::uint8_t>& out,
                       std::string& why);

}  // namespace sky
