#include "app/asset_paths.h"

#include <cstdlib>

namespace sky::app {
namespace {

bool looks_like_assets(const std::filesystem::path& p) {
    // With an error code passed in, a missing or unreadable path counts as false instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_directory(p / "scenes", ec);
}

}  // namespace

std::filesystem::path executable_dir() {
    std::error_code ec;
    // If the link cannot be read, the empty result makes find_assets skip the two candidates
    // relative to the binary.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe.parent_path();
}

std::optional<std::filesystem::path> find_assets() {
    std::string why;
    return find_assets(why);
}

std::optional<std::filesystem::path> find_assets(std::string& why) {
    if (const char* env = std::getenv("SKYHAUL_ASSETS"); env && *env) {
        if (looks_like_assets(env)) return std::filesystem::weakly_canonical(env);
        why = "SKYHAUL_ASSETS is " + std::string(env) + ", which is not an assets folder (it has no scenes folder)";
        return std::nullopt;
    }
#ifdef SKYHAUL_PRELOADED_ASSETS
    // The browser's preloaded files, at the place the page packed them.
    if (looks_like_assets(SKYHAUL_PRELOADED_ASSETS)) return std::filesystem::path(SKYHAUL_PRELOADED_ASSETS);
#endif
    // Only where the program is: no path of the machine it was built on is written into it.
    const auto exe = executable_dir();
    const auto installed = exe / ".." / "share" / "skyhaul" / "assets";
    if (!exe.empty() && looks_like_assets(installed)) return std::filesystem::weakly_canonical(installed);
    why = "cannot find the assets folder (looked in " + installed.lexically_normal().string() + "; set SKYHAUL_ASSETS to it)";
    return std::nullopt;
}

}  // namespace sky::app
