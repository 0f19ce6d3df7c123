#pragma once
// PNG screenshots of what the renderer draws.
#include <filesystem>
#include <functional>
#include <string>

namespace sky {

class Engine;

// Asks for a PNG of the next frame drawn (written when that frame is done). False, with one log
// line, when this run draws nothing (headless).
// done, if given, hears once the file is written or has failed (with why).
bool request_screenshot(Engine& engine, const std::filesystem::path& file,
                        std::function<void(bool written, const std::string& why)> done = {});
// Writes the last frame drawn now (the end of a run). False when nothing was drawn.
bool write_last_frame(Engine& engine, const std::filesystem::path& file);

}  // namespace sky
