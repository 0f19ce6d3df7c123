#pragma once
// F12 in a windowed run: the frame is saved to the pictures folder under a time-stamped name
// ("skyhaul-2026-12-25_07-30-12.png") and a short note at the foot of the screen says where.
#include <filesystem>
#include <string>

#include "engine/core/ref.h"
#include "engine/engine.h"

namespace sky {
class Text;
}

namespace sky::app {

class ScreenshotKey : public EngineSystem {
public:
    ScreenshotKey(Engine& engine, std::filesystem::path folder) : engine_(engine), folder_(std::move(folder)) {}
    void input_phase() override;

    static constexpr float note_seconds = 3;

private:
    void show_note(const std::string& text);
    Engine& engine_;
    std::filesystem::path folder_;
    Ref<GameObject> note_;
    float note_left_ = 0;
};

// "skyhaul-YYYY-MM-DD_HH-MM-SS.png" for the local time now; a second shot in the same second
// gets "-2", "-3" and so on.
std::filesystem::path screenshot_name(const std::filesystem::path& folder);

}  // namespace sky::app
