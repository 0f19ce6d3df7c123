#pragma once
// Finds the asset folder from any working directory: $SKYHAUL_ASSETS, or ../share/skyhaul/assets
// from the program's own folder (where an install puts them; in a build tree, a link to the
// source tree's). A SKYHAUL_ASSETS that is set but names no asset folder is an error, not a hint
// to look elsewhere: the player asked for it.
#include <filesystem>
#include <optional>
#include <string>

namespace sky::app {

// The folder the running program is in; empty when it cannot be told (the browser).
std::filesystem::path executable_dir();

std::optional<std::filesystem::path> find_assets();
// As above; when nothing is found, why says what was wrong.
std::optional<std::filesystem::path> find_assets(std::string& why);

}  // namespace sky::app
