#pragma once
// Where the game keeps what it writes: the store, the log and the downloaded files.
#include <filesystem>
#include <optional>

namespace sky {

struct DataPaths {
    std::filesystem::path root;
    std::filesystem::path store_file;  // root/store.sqlite3
    std::filesystem::path log_file;    // root/skyhaul.log
    std::filesystem::path files_dir;   // root/files: the banner cache and nothing else

    // Root is the --data-dir flag if given (and not empty), else $XDG_DATA_HOME/skyhaul when that is set and
    // absolute, else $HOME/.local/share/skyhaul.
    static DataPaths resolve(std::optional<std::filesystem::path> data_dir_flag);
    static DataPaths at(std::filesystem::path root);

    // Makes root and files_dir. Failures are logged; the store then runs from memory.
    void create() const;
};

}  // namespace sky
