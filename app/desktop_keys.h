#pragma once
// The desktop keys of a windowed run. F11 and Alt+Enter switch between the window and
// fullscreen. F12 saves the frame to the pictures folder under a time-stamped name
// ("skyhaul-2026-12-25_07-30-12.png") and a short note at the foot of the screen says where.
#include <filesystem>
#include <memory>
#include <string>

#include "app/desktop_folders.h"
#include "app/screen_note.h"
#include "engine/core/ref.h"
#include "engine/engine.h"

namespace sky {
class Text;
class Window;
}

namespace sky::app {

class DesktopKeys : public EngineSystem {
public:
    DesktopKeys(Engine& engine, std::shared_ptr<Window> window, DesktopFolders folders)
        : engine_(engine), window_(std::move(window)), folders_(std::move(folders)), note_(engine, "ScreenshotNote", ScreenNote::Edge::UnderTopRow) {}
    void input_phase() override;

    static constexpr float note_seconds = 3;

private:
    Engine& engine_;
    std::shared_ptr<Window> window_;
    DesktopFolders folders_;
    // The screenshot asked for and not reported yet.
    struct Shot {
        std::filesystem::path file;
        bool done = false, written = false;
        std::string why;
    };
    std::shared_ptr<Shot> shot_;
    ScreenNote note_;
};

// "skyhaul-YYYY-MM-DD_HH-MM-SS.png" for the local time now; a second shot in the same second
// gets "-2", "-3" and so on.
std::filesystem::path screenshot_name(const std::filesystem::path& folder);

}  // namespace sky::app
