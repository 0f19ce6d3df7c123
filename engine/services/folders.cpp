#include "engine/services/folders.h"

#include <cerrno>
#include <sys/stat.h>

namespace sky {

bool make_folders(const std::filesystem::path& path, std::error_code& ec) {
    ec.clear();
    if (path.empty()) return true;
    std::filesystem::path built;
    for (const auto& part : path) {
        built /= part;
        // The root is always there (the browser's file system refuses to be asked).
        if (built == built.root_path()) continue;
        if (::mkdir(built.c_str(), 0700) == 0) continue;
        int err = errno;
        struct stat st {};
        if (err == EEXIST && ::stat(built.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        // mkdir reports EEXIST for a file in the way; say what is actually wrong.
        ec = std::error_code(err == EEXIST ? ENOTDIR : err, std::generic_category());
        return false;
    }
    return true;
}

}  // namespace sky
