#pragma once
// Creates the game's own folders. New folders are private to the user (0700), as the XDG base
// directory rules ask for data folders; folders that already exist keep their mode.
#include <filesystem>
#include <system_error>

namespace sky {

// Creates path and any missing parents. Returns false with ec set when a part cannot be made
// or exists as something other than a folder.
bool make_folders(const std::filesystem::path& path, std::error_code& ec);

}  // namespace sky
