#pragma once
// The command line of skyhaul.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace sky::app {

enum class RunMode { Windowed, Offscreen, Headless };

struct Options {
    RunMode mode = RunMode::Windowed;
    int window_width = 1280;
    int window_height = 720;
    bool fullscreen = false;
    bool window_set = false;  // --window given: its size wins over the remembered window
    bool windowed = false;    // --windowed: a window even when the last run ended fullscreen
    std::optional<std::filesystem::path> scene;
    std::optional<std::filesystem::path> data_dir;
    std::uint64_t seed = 1;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> state;
    std::optional<std::filesystem::path> screenshot;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is good
};

ParsedOptions parse_options(int argc, const char* const* argv);
std::string usage_text();

}  // namespace sky::app
