#include "engine/services/data_paths.h"

#include "engine/core/log.h"
#include "engine/services/folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace sky {
namespace {

std::optional<std::filesystem::path> absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
}

// HOME can be missing under some launchers and service managers; the password entry is the
// next best answer before falling back to the working folder.
std::filesystem::path home_folder() {
    if (auto home = absolute_env("HOME")) return *home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    Log::warning("no home folder found; keeping data under the working folder");
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

}  // namespace

DataPaths DataPaths::at(std::filesystem::path root) {
    DataPaths p;
    p.root = std::move(root);
    p.store_file = p.root / "store.sqlite3";
    p.log_file = p.root / "skyhaul.log";
    p.files_dir = p.root / "files";
    return p;
}

DataPaths DataPaths::resolve(std::optional<std::filesystem::path> data_dir_flag) {
    if (data_dir_flag && !data_dir_flag->empty()) {
        // Absolute, so the paths in the log and the state report mean the same from anywhere.
        std::error_code ec;
        std::filesystem::path abs = std::filesystem::absolute(*data_dir_flag, ec);
        return at(ec ? *data_dir_flag : abs.lexically_normal());
    }
    // Relative XDG values are invalid by the XDG rules and are ignored.
    if (auto xdg = absolute_env("XDG_DATA_HOME")) return at(*xdg / "skyhaul");
    return at(home_folder() / ".local" / "share" / "skyhaul");
}

void DataPaths::create() const {
    for (const auto& folder : {root, files_dir}) {
        std::error_code ec;
        if (!make_folders(folder, ec)) {
            Log::error("cannot create the data folder " + folder.string() + ": " + ec.message());
            return;  // files_dir is inside root: one line is enough.
        }
    }
}

}  // namespace sky
