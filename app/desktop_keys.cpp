#include "app/desktop_keys.h"

#include <ctime>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/screenshot.h"
#include "engine/services/folders.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/window/window.h"

namespace sky::app {

std::filesystem::path screenshot_name(const std::filesystem::path& folder) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    std::filesystem::path file = folder / ("skyhaul-" + std::string(stamp) + ".png");
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = folder / ("skyhaul-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    return file;
}

void DesktopKeys::input_phase() {
    if (note_ && note_left_ > 0) {
        note_left_ -= engine_.time().unscaled_delta_time();
        if (note_left_ <= 0) note_->set_active(false);
    }
    const Keyboard& keys = engine_.keyboard();
    const bool alt = keys.held("Left Alt") || keys.held("Right Alt");
    // Each press switches once, even two presses landing in one frame.
    const int switches = keys.went_down("F11") + (alt && (keys.went_down("Return") || keys.went_down("Keypad Enter")));
    if (window_ && switches % 2 == 1) window_->set_fullscreen(!window_->fullscreen());
    // The note says what became of the last shot once the renderer has written it (or failed).
    if (shot_ && shot_->done) {
        const Shot shot = std::move(*shot_);
        shot_.reset();
        if (shot.written) show_note("Screenshot saved to " + shot.file.string());
        else show_note("The screenshot could not be saved to " + shot.file.string() + ": " + shot.why);
    }
    // One shot at a time: the one asked for is written with the next frame drawn.
    if (!keys.went_down("F12") || shot_) return;
    const std::filesystem::path folder = folders_.pictures_dir();
    std::error_code ec;
    if (!make_folders(folder, ec)) {
        Log::warning("no screenshot: the folder " + folder.string() + " cannot be made: " + ec.message());
        show_note("The screenshot could not be saved in " + folder.string() + ": " + ec.message());
        return;
    }
    const std::filesystem::path file = screenshot_name(folder);
    shot_ = std::make_shared<Shot>();
    shot_->file = file;
    // Shared with the renderer's callback, which may outlive this shot's note.
    std::weak_ptr<Shot> pending = shot_;
    if (!request_screenshot(engine_, file, [pending](bool written, const std::string& why) {
            if (auto s = pending.lock()) {
                s->done = true;
                s->written = written;
                s->why = why;
            }
        })) {
        shot_.reset();
        show_note("The screenshot could not be saved in " + folder.string());
    }
}

// A canvas of its own over everything, kept across scene loads.
void DesktopKeys::show_note(const std::string& message) {
    if (!note_) {
        GameObject& root = engine_.create_object("ScreenshotNote");
        root.set_keep_across_loads(true);
        root.add_component<Canvas>().sort_order = 1000;
        GameObject& plate = engine_.create_object("Plate", &root);
        auto& rt = plate.add_component<RectTransform>();
        rt.anchor_min = rt.anchor_max = Vec2(0.5f, 0);
        rt.pivot = Vec2(0.5f, 0);
        rt.anchored_position = Vec2(0, 24);
        rt.size_delta = Vec2(1100, 40);
        auto& back = plate.add_component<Image>();
        back.color = Color{0.06f, 0.09f, 0.13f, 0.85f};
        back.raycast_target = false;
        GameObject& label = engine_.create_object("Text", &plate);
        auto& lrt = label.add_component<RectTransform>();
        lrt.anchor_min = Vec2(0, 0);
        lrt.anchor_max = Vec2(1, 1);
        lrt.size_delta = Vec2(0, 0);
        auto& text = label.add_component<Text>();
        text.font_size = 20;
        text.alignment = TextAlignment::MiddleCenter;
        text.raycast_target = false;
        note_.reset(&root);
    }
    if (auto* t = note_->find_child("Plate/Text")->get_component<Text>()) t->set_text(message);
    note_->set_active(true);
    note_left_ = note_seconds;
}

}  // namespace sky::app
