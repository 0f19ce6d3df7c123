#include "app/desktop_keys.h"

#include <ctime>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/i18n/messages.h"
#include "engine/render/screenshot.h"
#include "engine/services/folders.h"
#include "engine/window/window.h"
#include "hub/game_actions.h"
#include "platform/settings/binding_button.h"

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
    note_.tick();
    const Keyboard& keys = engine_.keyboard();
    const InputBindings& bindings = hub::game_bindings(engine_);
    const bool binding = platform::BindingButton::busy(engine_);  // F11 or F12 being bound, not used
    const std::string_view fullscreen_key = bindings.key_name(hub::action::Fullscreen);
    const bool alt = keys.held("Left Alt") || keys.held("Right Alt");
    // Each press switches once, even two presses landing in one frame.
    const int switches = keys.went_down(fullscreen_key) + (alt && (keys.went_down("Return") || keys.went_down("Keypad Enter")));
    if (window_ && !binding && switches % 2 == 1) window_->set_fullscreen(!window_->fullscreen());
    // The note says what became of the last shot once the renderer has written it (or failed).
    if (shot_ && shot_->done) {
        const Shot shot = std::move(*shot_);
        shot_.reset();
        Messages& m = engine_.messages();
        if (shot.written) note_.show(m.format("Screenshot saved to {}", {shot.file.string()}), note_seconds);
        else note_.show(m.format("The screenshot could not be saved to {}: {}", {shot.file.string(), shot.why}), note_seconds);
    }
    // One shot at a time: the one asked for is written with the next frame drawn.
    if (binding || !keys.went_down(bindings.key_name(hub::action::Screenshot)) || shot_) return;
    const std::filesystem::path folder = folders_.pictures_dir();
    std::error_code ec;
    if (!make_folders(folder, ec)) {
        Log::warning("no screenshot: the folder " + folder.string() + " cannot be made: " + ec.message());
        note_.show(engine_.messages().format("The screenshot could not be saved in {}: {}", {folder.string(), ec.message()}),
                   note_seconds);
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
        note_.show(engine_.messages().format("The screenshot could not be saved in {}", {folder.string()}), note_seconds);
    }
}

}  // namespace sky::app
