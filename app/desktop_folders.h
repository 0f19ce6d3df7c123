#pragma once
// The desktop's folders the game writes to besides its data folder: the config folder (the
// remembered window) and the pictures folder (F12 screenshots). --data-dir DIR moves both under
// DIR, so a run with its own data folder touches nothing else.
#include <filesystem>
#include <optional>

#include "engine/window/window.h"

namespace sky::app {

struct DesktopFolders {
    std::filesystem::path config_dir;  // $XDG_CONFIG_HOME/skyhaul, or DIR/config
    std::optional<std::filesystem::path> data_dir;
    std::filesystem::path window_file() const { return config_dir / "window.json"; }
    // The XDG pictures folder, or DIR/screenshots. Worked out when a screenshot is taken, not
    // before: only then is the user's user-dirs.dirs read (a regular file only, never waited on).
    std::filesystem::path pictures_dir() const;
};

DesktopFolders desktop_folders(const std::optional<std::filesystem::path>& data_dir);

// The remembered window, or nothing when the file is missing or unreadable (then the defaults).
std::optional<WindowPlacement> load_window_placement(const std::filesystem::path& file);
// False, with the reason logged, when it cannot be written.
bool save_window_placement(const std::filesystem::path& file, const WindowPlacement& placement);

}  // namespace sky::app
