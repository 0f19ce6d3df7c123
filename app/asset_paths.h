#pragma once
// Finds the asset folder from any working directory: $SKYHAUL_ASSETS, beside the binary, in the
// install prefix, or in the source tree the binary was built from.
#include <filesystem>
#include <optional>

namespace sky::app {

std::optional<std::filesystem::path> find_assets();

}  // namespace sky::app
