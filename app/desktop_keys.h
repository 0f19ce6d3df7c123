#pragma once
// The desktop keys of a windowed run. F11 and Alt+Enter switch between the window and
// fullscreen. F12 saves the frame to the pictures folder under a time-stamped name
// ("skyhaul-2026-12-25_07-30-12.png") and a short note at the foot of the screen says where.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/engine.h"

namespace sky {
class Text;
class Window;
}

namespace sky::app {

class DesktopKeys : public EngineSystem {
public:
    DesktopKeys(Engine& engine, std::shared_ptr<Window> window, std::filesystem::path folder)
        : engine_(engine), window_(std::move(window)), folder_(std::move(folder)) {}
    void input_phase() override;

    static constexpr float note_seconds = 3;

private:
    void show_note(const std::string& text);
    Engine& engine_;
    std::shared_ptr<Window> window_;
    std::filesystem::path folder_;
    Ref<GameObject> note_;
    float note_left_ = 0;
};

// "skyhaul-YYYY-MM-DD_HH-MM-SS.png" for the local time now; a second shot in the same second
// gets "-2", "-3" and so on.
std::filesystem::path screenshot_name(const std::filesystem::path& folder);

}  // namespace sky::app
