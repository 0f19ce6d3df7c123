/*
 * Forwards screenshot requests to the engine's installed render system; with none installed, each
 * logs an error naming the file and returns false.
 */
#include "engine/render/screenshot.h"

#include "engine/core/log.h"
#include "engine/render/render_system.h"

namespace sky {

bool request_screenshot(Engine& engine, const std::filesystem::path& file,
                        std::function<void(bool written, const std::string& why)> done) {
    // Looked up with find, not of, so that asking never installs a render system.
    if (RenderSystem* rs = RenderSystem::find(engine)) return rs->request_screenshot(file, std::move(done));
    Log::error("no screenshot " + file.string() + ": this run draws nothing");
    // done is dropped uncalled here, so callers must check the result.
    return false;
}

bool write_last_frame(Engine& engine, const std::filesystem::path& file) {
    if (RenderSystem* rs = RenderSystem::find(engine)) return rs->write_last_frame(file);
    Log::error("no screenshot " + file.string() + ": this run draws nothing");
    return false;
}

}  // namespace sky
