/*
 * Works out where a desktop run keeps its settings and screenshots, and stores the remembered
 * window there as JSON. A data folder from the caller wins over everything; without one, absolute
 * paths from the environment come first and places under the home folder are the fallback. Loading
 * and saving report a bad file through the return value and an info line in the log, so the caller
 * can carry on with its defaults.
 */
#include "app/desktop_folders.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/file_bytes.h"
#include "engine/services/folders.h"

namespace sky::app {
namespace {

namespace fs = std::filesystem;

// Far past any settings file of a few lines.
constexpr std::uintmax_t max_settings_bytes = 64 * 1024;

// An unset, empty or relative value all count as nothing, so a folder taken from the environment
// never depends on the working directory.
std::optional<fs::path> absolute_env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    fs::path p(v);
    return p.is_absolute() ? std::optional<fs::path>(p) : std::nullopt;
}

fs::path home() {
    if (auto h = absolute_env("HOME")) return *h;
    return fs::temp_directory_path();
}

fs::path config_home() { return absolute_env("XDG_CONFIG_HOME").value_or(home() / ".config"); }

// XDG_PICTURES_DIR from user-dirs.dirs: "$HOME/Pictures" or an absolute path, in double quotes.
// The file is read, never run through a shell.
std::optional<fs::path> user_dirs_pictures() {
    std::string text, why;
    if (!read_regular_file(config_home() / "user-dirs.dirs", max_settings_bytes, text, why)) return std::nullopt;
    std::istringstream in(text);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // Only a line that starts with the key counts, which passes over comments and other
        // folders. The first such line decides: if its value is malformed, the search ends there.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        // The size test comes first: it keeps front() and back() off an empty string and stops a
        // lone quote from passing as a pair.
        if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
        v = v.substr(1, v.size() - 2);
        // "$HOME/Pictures" leaves "/Pictures" after the cut. relative_path() drops the leading
        // slash, because joining an absolute path with / would discard home().
        if (v.rfind("$HOME", 0) == 0) return home() / fs::path(v.substr(5)).relative_path();
        fs::path p(v);
        return p.is_absolute() ? std::optional<fs::path>(p) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

DesktopFolders desktop_folders(const std::optional<fs::path>& data_dir) {
    if (data_dir && !data_dir->empty()) return {*data_dir / "config", *data_dir};
    return {config_home() / "skyhaul", std::nullopt};
}

fs::path DesktopFolders::pictures_dir() const {
    if (data_dir) return *data_dir / "screenshots";
    if (auto env = absolute_env("XDG_PICTURES_DIR")) return *env;
    return user_dirs_pictures().value_or(home() / "Pictures");
}

std::optional<WindowPlacement> load_window_placement(const fs::path& file) {
    std::string text, why;
    if (!read_regular_file(file, max_settings_bytes, text, why)) {
        std::error_code ec;
        // A missing file, as on a first run, is not logged. symlink_status does not follow links,
        // so a dangling link still counts as present and is logged.
        if (fs::symlink_status(file, ec).type() != fs::file_type::not_found)
            Log::info(file.string() + ": not a remembered window (it " + why + "); using the defaults");
        return std::nullopt;
    }
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        WindowPlacement p;
        p.x = j.at("x").get<int>();
        p.y = j.at("y").get<int>();
        p.width = j.at("width").get<int>();
        p.height = j.at("height").get<int>();
        p.fullscreen = j.at("fullscreen").get<bool>();
        // A width of 16384 passes and 16385 does not; x and y are taken unchecked. The throw
        // shares the catch below with parse errors and missing keys, so a file is used whole or
        // not at all.
        if (p.width < min_window_width || p.height < min_window_height || p.width > 16384 || p.height > 16384)
            throw std::runtime_error("a size out of range");
        return p;
    } catch (const std::exception& e) {
        Log::info(file.string() + ": not a remembered window (" + e.what() + "); using the defaults");
        return std::nullopt;
    }
}

bool save_window_placement(const fs::path& file, const WindowPlacement& p) {
    std::error_code ec;
    if (!make_folders(file.parent_path(), ec)) {
        Log::info("the window could not be remembered in " + file.string() + ": " + ec.message());
        return false;
    }
    nlohmann::json j = {{"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height}, {"fullscreen", p.fullscreen}};
    // Written beside and moved over, so a crash mid-write leaves the old file.
    std::string why;
    if (!write_regular_file(file, j.dump(2) + "\n", why)) {
        Log::info("the window could not be remembered in " + file.string() + ": " + why);
        return false;
    }
    return true;
}

}  // namespace sky::app
