/*
 * Carries the player's stored display settings to the renderer, the UI and the window. The input
 * phase watches the store for writes, turns its values into a DisplayChoice and applies it when it
 * differs from the last one. That last applied choice is the shared state: later changes are
 * compared with it, the frame cap is taken from it, and the state report reads from it.
 */
#include "app/display_settings.h"

#include <thread>

#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/services/store.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"
#include "hub/player_settings.h"

namespace sky::app {

namespace s = hub::settings;

DisplayChoice read_display_choice(const Store& store) {
    DisplayChoice c;
    c.render_scale = static_cast<float>(s::RenderScale.read(store)) / 100;
    c.text_scale = static_cast<float>(s::TextSize.read(store)) / 100;
    c.high_contrast = s::HighContrast.read(store) == 1;
    c.vsync = s::Vsync.read(store) == 1;
    // The stored value is an index into fps_caps, not a rate.
    c.fps_cap = s::fps_caps[s::FpsCap.read(store)];
    // Preset 0 leaves both sizes at 0, which keeps the window as it is; preset 1 is
    // window_sizes[0].
    if (const int preset = s::WindowSize.read(store); preset > 0) {
        c.window_width = s::window_sizes[preset - 1].width;
        c.window_height = s::window_sizes[preset - 1].height;
    }
    return c;
}

DisplaySettings::DisplaySettings(Engine& engine, std::shared_ptr<Window> window, bool paced, bool size_at_start)
    : engine_(engine), window_(std::move(window)), paced_(paced), size_at_start_(size_at_start) {}

void DisplaySettings::input_phase() {
    const Store& store = engine_.store();
    // The address is compared as well as the count, since a different store could have the same
    // number of writes.
    if (applied_once_ && read_from_ == &store && read_writes_ == store.write_count()) return;
    read_from_ = &store;
    read_writes_ = store.write_count();
    const DisplayChoice choice = read_display_choice(store);
    // The first pass applies even a choice equal to the defaults in applied_, because nothing has
    // been told of them yet.
    if (!applied_once_ || !(choice == applied_)) apply(choice, !applied_once_);
    applied_once_ = true;
}

void DisplaySettings::apply(const DisplayChoice& c, bool first) {
    if (first || c.render_scale != applied_.render_scale) RenderSystem::of(engine_).set_render_scale(c.render_scale);
    UiSystem& ui = ui_system(engine_);
    ui.set_text_scale(c.text_scale);
    ui.set_high_contrast(c.high_contrast);
    if (window_) {
        if (first || c.vsync != applied_.vsync) window_->set_vsync(c.vsync);
        // A chosen size wins over the one remembered from the last run (not over --window).
        const bool changed = c.window_width != applied_.window_width || c.window_height != applied_.window_height;
        // After the start only a changed preset resizes, so switching vsync does not undo a size
        // the player dragged the window to.
        if (c.window_width > 0 && (first ? size_at_start_ : changed)) window_->set_window_size(c.window_width, c.window_height);
    }
    applied_ = c;
}

void DisplaySettings::wait_for_cap() {
    const auto now = std::chrono::steady_clock::now();
    if (!paced_ || !window_ || applied_.fps_cap <= 0) {
        // Kept current while no cap applies, so a cap switched on later counts from a recent
        // frame.
        last_frame_ = now;
        return;
    }
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / applied_.fps_cap));
    const auto due = last_frame_ + frame;
    // At a cap of 60 a frame lasts about 16.7 ms: with the last one at 100 ms, a call at 110
    // sleeps until 116.7. The second test limits a sleep to one period.
    if (now < due && due - now <= frame) std::this_thread::sleep_until(due);
    // A late frame starts the next period from now rather than trying to catch up.
    last_frame_ = now < due ? due : now;
}

void display_section(Engine& engine, nlohmann::json& j) {
    const RenderSystem* render = RenderSystem::find(engine);
    const UiSystem* ui = engine.system<UiSystem>();
    const DisplaySettings* display = engine.system<DisplaySettings>();
    // Vsync and the cap come from the applied choice, so they are reported even when there is no
    // window to use them.
    j["display"] = {{"render_scale", render ? render->render_scale() : 1.0f},
                    {"text_scale", ui ? ui->text_scale() : 1.0f},
                    {"high_contrast", ui && ui->high_contrast()},
                    {"vsync", display ? display->applied().vsync : true},
                    {"fps_cap", display ? display->applied().fps_cap : 0}};
}

}  // namespace sky::app
