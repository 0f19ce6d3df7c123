#pragma once
// An engine for a benchmark: quiet, in its own temporary data folder, removed afterwards.
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/scratch_folder.h"
#include "engine/core/log.h"
#include "engine/engine.h"

namespace sky::bench {

struct BenchEngine {
    ScratchFolder root{"engine"};
    std::unique_ptr<Engine> engine;

    BenchEngine() {
        Log::set_console(false);
        engine = std::make_unique<Engine>(EngineConfig{.data_root = root.path, .write_log_file = false});
    }
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->frame(Clock::fixed_step);
    }
};

}  // namespace sky::bench
