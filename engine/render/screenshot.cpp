#include "engine/render/screenshot.h"

#include "engine/core/log.h"

namespace sky {

bool request_screenshot(Engine&, const std::filesystem::path& file) {
    Log::error("no screenshot " + file.string() + ": this run draws nothing");
    return false;
}

bool write_last_frame(Engine& engine, const std::filesystem::path& file) { return request_screenshot(engine, file); }

}  // namespace sky
