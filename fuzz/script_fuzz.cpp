// The input-script parser on arbitrary text: it accepts or names a line, never crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sky::app::ParsedScript script = sky::app::parse_script(std::string(reinterpret_cast<const char*>(data), size));
    if (!script.error.empty() && !script.commands.empty()) __builtin_trap();  // an error keeps no commands
    for (const auto& c : script.commands) (void)sky::app::verb_name(c.verb);
    return 0;
}
