#pragma once
// PNG screenshots of what the renderer draws.
#include <filesystem>

namespace sky {

class Engine;

// Asks for a PNG of the next frame drawn (written when that frame is done). False, with one log
// line, when this run draws nothing (headless).
bool request_screenshot(Engine& engine, const std::filesystem::path& file);
// Writes the last frame drawn now (the end of a run). False when nothing was drawn.
bool write_last_frame(Engine& engine, const std::filesystem::path& file);

}  // namespace sky
