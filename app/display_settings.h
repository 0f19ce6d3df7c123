#pragma once
// Applies the player's display and accessibility settings from the store: when the game starts
// and whenever the store changes (the settings screen writes it), so every change shows at once
// and nothing in the game needs to know the window. The render scale, the text size and the
// high-contrast HUD apply in every run that draws; the window size, vsync and the frame-rate cap
// only to a window a person plays in.
#include <chrono>
#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace sky {
class Store;
class Window;
}

namespace sky::app {

// What the stored settings ask for, each read with its default.
struct DisplayChoice {
    float render_scale = 1;
    float text_scale = 1;
    bool high_contrast = false;
    bool vsync = true;
    int fps_cap = 0;          // 0: none
    int window_width = 0;     // 0: as the player last had it
    int window_height = 0;
    bool operator==(const DisplayChoice&) const = default;
};
DisplayChoice read_display_choice(const Store& store);

class DisplaySettings : public EngineSystem {
public:
    // window: the window a person plays in (null for headless and offscreen runs); paced: frames
    // follow the clock (the cap applies); size_at_start: no size was asked for on the command line.
    DisplaySettings(Engine& engine, std::shared_ptr<Window> window, bool paced, bool size_at_start);
    void input_phase() override;
    const DisplayChoice& applied() const { return applied_; }

    // Desktop frames: waits until a frame under the cap has passed since the last call.
    void wait_for_cap();

private:
    void apply(const DisplayChoice& choice, bool first);

    Engine& engine_;
    std::shared_ptr<Window> window_;
    bool paced_;
    bool size_at_start_;
    DisplayChoice applied_;
    const Store* read_from_ = nullptr;
    std::uint64_t read_writes_ = 0;
    bool applied_once_ = false;
    std::chrono::steady_clock::time_point last_frame_{};
};

// The state report's "display": what the renderer, the UI and the window were told.
void display_section(Engine& engine, nlohmann::json& j);

}  // namespace sky::app
