/*
 * Handles the desktop keys in the input phase: first it runs down the note's remaining time, then
 * it looks at the fullscreen keys, then at F12. A screenshot makes the folder, picks a free name
 * and asks the engine for the picture, and show_note reports the outcome. The note's objects are
 * built at first use and afterwards only hidden, shown and given new text.
 */
#include "app/desktop_keys.h"

#include <ctime>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/screenshot.h"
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
    // A failed check counts as "does not exist", so an unreadable folder ends the loop instead of
    // running it on.
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = folder / ("skyhaul-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    return file;
}

void DesktopKeys::input_phase() {
    if (note_ && note_left_ > 0) {
        // Unscaled time lets the note run out even while game time is slowed or stopped.
        note_left_ -= engine_.time().unscaled_delta_time();
        if (note_left_ <= 0) note_->set_active(false);
    }
    const Keyboard& keys = engine_.keyboard();
    const bool alt = keys.held("Left Alt") || keys.held("Right Alt");
    // Each press switches once, even two presses landing in one frame.
    const int switches = keys.went_down("F11") + (alt && (keys.went_down("Return") || keys.went_down("Keypad Enter")));
    // F11 and Alt+Enter in one frame add up to 2, an even number, so the two switches cancel out
    // and the window is left alone.
    if (window_ && switches % 2 == 1) window_->set_fullscreen(!window_->fullscreen());
    if (!keys.went_down("F12")) return;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = screenshot_name(folder_);
    // The folder's error is tested first, so no picture is requested when the folder could not be
    // made.
    if (ec || !request_screenshot(engine_, file)) {
        show_note("The screenshot could not be saved in " + folder_.string());
        return;
    }
    Log::info("screenshot saved to " + file.string());
    show_note("Screenshot saved to " + file.string());
}

// A canvas of its own over everything, kept across scene loads.
void DesktopKeys::show_note(const std::string& message) {
    if (!note_) {
        GameObject& root = engine_.create_object("ScreenshotNote");
        root.set_keep_across_loads(true);
        root.add_component<Canvas>().sort_order = 1000;
        GameObject& plate = engine_.create_object("Plate", &root);
        auto& rt = plate.add_component<RectTransform>();
        // Anchor and pivot both sit at the bottom centre, so the plate's lower edge stays 24 units
        // above the foot at any screen width.
        rt.anchor_min = rt.anchor_max = Vec2(0.5f, 0);
        rt.pivot = Vec2(0.5f, 0);
        rt.anchored_position = Vec2(0, 24);
        rt.size_delta = Vec2(1100, 40);
        auto& back = plate.add_component<Image>();
        back.color = Color{0.06f, 0.09f, 0.13f, 0.85f};
        // Neither the plate nor the text takes pointer hits, so the note does not block what lies
        // under it.
        back.raycast_target = false;
        GameObject& label = engine_.create_object("Text", &plate);
        auto& lrt = label.add_component<RectTransform>();
        // Anchors in opposite corners with no size delta stretch the label over the whole plate.
        lrt.anchor_min = Vec2(0, 0);
        lrt.anchor_max = Vec2(1, 1);
        lrt.size_delta = Vec2(0, 0);
        auto& text = label.add_component<Text>();
        text.font_size = 20;
        text.alignment = TextAlignment::MiddleCenter;
        text.raycast_target = false;
        note_.reset(&root);
    }
    // The result of find_child is used directly, so renaming "Plate" or "Text" above needs the
    // same change here.
    if (auto* t = note_->find_child("Plate/Text")->get_component<Text>()) t->set_text(message);
    note_->set_active(true);
    // A new message gets the full time again, even if the last one was still showing.
    note_left_ = note_seconds;
}

}  // namespace sky::app
