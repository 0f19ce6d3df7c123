/*
 * Works out the config and pictures folders and keeps the window placement in a JSON file. A
 * folder comes from its environment variable if that holds an absolute path, then, for pictures,
 * from the user-dirs file, and last from a default under the home folder. Loading and saving tell
 * the caller of failure by their return value and do not throw for bad content.
 */
#include "app/desktop_folders.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace sky::app {
namespace {

namespace fs = std::filesystem;

// A variable that is unset, empty or relative gives nothing, so the callers' fallbacks treat all
// three alike.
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
    std::ifstream in(config_home() / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // Matching at position 0 only skips commented lines and keys that merely contain this one.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        // The first matching line decides; a malformed one ends the search and leaves the caller's
        // default.
        if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
        v = v.substr(1, v.size() - 2);
        // Joining an absolute path would replace the home folder, so the leading slash goes:
        // "$HOME/Pictures" becomes "/Pictures", then "Pictures" under home.
        if (v.rfind("$HOME", 0) == 0) return home() / fs::path(v.substr(5)).relative_path();
        fs::path p(v);
        return p.is_absolute() ? std::optional<fs::path>(p) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

DesktopFolders desktop_folders(const std::optional<fs::path>& data_dir) {
    if (data_dir && !data_dir->empty()) return {*data_dir / "config", *data_dir / "screenshots"};
    fs::path pictures = absolute_env("XDG_PICTURES_DIR").value_or(user_dirs_pictures().value_or(home() / "Pictures"));
    return {config_home() / "skyhaul", pictures};
}

std::optional<WindowPlacement> load_window_placement(const fs::path& file) {
    std::ifstream in(file);
    // A missing file is normal on a first run and is not logged, unlike bad content below.
    if (!in) return std::nullopt;
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        WindowPlacement p;
        p.x = j.at("x").get<int>();
        p.y = j.at("y").get<int>();
        p.width = j.at("width").get<int>();
        p.height = j.at("height").get<int>();
        p.fullscreen = j.at("fullscreen").get<bool>();
        // The throw lands in the catch below, so a bad size is handled like broken JSON. A width
        // of 16384 passes, 16385 does not.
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
    fs::create_directories(file.parent_path(), ec);
    nlohmann::json j = {{"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height}, {"fullscreen", p.fullscreen}};
    // Written beside and moved over, so a crash mid-write leaves the old file.
    fs::path tmp = file;
    tmp += ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2) << "\n";
        if (!out) {
            Log::info("the window could not be remembered in " + file.string());
            return false;
        }
    }
    // This sets ec afresh; a folder that could not be made shows up earlier, as a failed open.
    fs::rename(tmp, file, ec);
    if (ec) Log::info("the window could not be remembered in " + file.string() + ": " + ec.message());
    return !ec;
}

}  // namespace sky::app
