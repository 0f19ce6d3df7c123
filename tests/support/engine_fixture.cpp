/*
 * Builds the engine over a temporary data folder with its log file switched off, advances it by
 * fixed frames, and searches the lines that test components record.
 */
#include "tests/support/engine_fixture.h"

namespace sky::test {

namespace {

EngineConfig config_in(const std::filesystem::path& data_root) {
    EngineConfig config;
    config.data_root = data_root;
    config.write_log_file = false;
    return config;
}

}  // namespace

// dir is declared before engine, so the folder exists when its path is read here and is removed
// only after the engine is destroyed.
EngineFixture::EngineFixture() : engine(config_in(dir.path())) {}

void EngineFixture::step(int n) {
    for (int i = 0; i < n; ++i) engine.frame(frame_seconds);
}

CallLog lines_starting(const CallLog& log, std::string_view prefix) {
    CallLog out;
    for (const auto& line : log)
        if (line.starts_with(prefix)) out.push_back(line);
    return out;
}

int index_of(const CallLog& log, std::string_view text) {
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i] == text) return static_cast<int>(i);
    return -1;
}

}  // namespace sky::test
