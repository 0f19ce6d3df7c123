#pragma once
// The command line of skyhaul.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
    // The seed of the random numbers; none given: a script's own (1 unless it says), else fresh.
    std::optional<std::uint64_t> seed;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> state;
    std::optional<std::filesystem::path> screenshot;
    std::string ads = "fill";  // the desktop ad network: fill, nofill or slow
    std::vector<int> autoplay;  // missions (1-15) the autopilot flies, in order; empty: none
    std::string pilot = "world";  // the autopilot's pilot: world (knows the city) or screen (sees the screen only)
    std::optional<std::filesystem::path> record;
    std::optional<std::string> xpr_catalogue;  // both cross-promotion sets read this catalogue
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
