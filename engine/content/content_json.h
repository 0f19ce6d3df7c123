#pragma once
// Reads content JSON (scenes, templates, materials, prop lists) with limits: a file past
// max_content_bytes, nesting past max_json_depth or anything nlohmann's parser rejects (syntax,
// a number past double range) stops with a ContentError naming the file and the line and column.
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/content_error.h"

namespace sky {

// The game's largest scene is about 1 MiB.
constexpr std::uintmax_t max_content_bytes = std::uintmax_t{64} << 20;
// Arrays and objects inside one another; the game's deepest file has 15 levels.
constexpr int max_json_depth = 256;

nlohmann::json parse_content_json(const std::string& text, const std::string& label);
// Reads file (a regular file only) and parses it. label names the file in errors.
nlohmann::json read_content_json(const std::filesystem::path& file, const std::string& label);
// The same, keeping the members in the file's order (tools that write the file back).
nlohmann::ordered_json read_content_json_ordered(const std::filesystem::path& file, const std::string& label);

// "line L, column C" of the byte at offset byte (counted from 1, as nlohmann does).
std::string line_and_column(const std::string& text, std::size_t byte);

}  // namespace sky
