#pragma once
// An engine for a benchmark: quiet, in its own temporary data folder, removed afterwards.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/engine.h"

namespace sky::bench {

struct BenchEngine {
    std::filesystem::path root;
    std::unique_ptr<Engine> engine;

    BenchEngine() {
        static int count = 0;
        root = std::filesystem::temp_directory_path() /
               ("skyhaul-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
        Log::set_console(false);
        engine = std::make_unique<Engine>(EngineConfig{.data_root = root, .write_log_file = false});
    }
    ~BenchEngine() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->frame(Clock::fixed_step);
    }
};

}  // namespace sky::bench
