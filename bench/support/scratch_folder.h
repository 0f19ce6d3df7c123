#pragma once
// A benchmark's own data folder under the system's temporary folder, removed when it goes.
// Declare it before the engine that writes in it, so the engine is gone first.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace sky::bench {

struct ScratchFolder {
    std::filesystem::path path;

    explicit ScratchFolder(const std::string& what) {
        static int count = 0;
        path = std::filesystem::temp_directory_path() /
               ("skyhaul-bench-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

}  // namespace sky::bench
