// The command line on arbitrary arguments: the input is split at NUL bytes into argv. Parsing
// accepts or explains, never crashes, and an accepted line keeps its values in range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"skyhaul"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    sky::app::ParsedOptions parsed = sky::app::parse_options(static_cast<int>(argv.size()), argv.data());
    if (parsed.error.empty()) {
        const auto& o = parsed.options;
        if (o.window_width < 64 || o.window_height < 64 || o.window_width > 16384 || o.window_height > 16384) __builtin_trap();
        if (o.seconds && !(*o.seconds > 0)) __builtin_trap();
    }
    return 0;
}
