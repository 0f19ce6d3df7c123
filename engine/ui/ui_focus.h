#pragma once
// The controller's way through menus: a visible focus on one button of the screen that is up,
// moved by the d-pad or the left stick to the nearest button in that direction, and A to press
// it. A presses through the pointer queue, at the button's aim point, with a pointer of its own:
// the event system then does for it exactly what it does for a click, so a hidden, covered or
// switched-off button is never pressed.
//
// The buttons it moves between are those a pointer could reach now: showing, interactable, not
// covered at their aim point by anything drawn over them. A screen laid over another (a prompt
// with a dimmed backdrop, a full-screen ad) therefore takes the focus to itself, and new screens
// need nothing of their own. A skipped object is a screen the controller works directly (a
// flight HUD): while any of its buttons can be reached, there is no focus at all.
//
// It acts only while the controller is the device in use; the focus ring is drawn over the UI.
#include <vector>

#include "engine/core/ref.h"
#include "engine/engine.h"

namespace sky {

class PointerTarget;
class UiSystem;

class UiFocus : public EngineSystem {
public:
    UiFocus(Engine& engine, UiSystem& ui) : engine_(engine), ui_(ui) {
        // Room for the screens' banners, so a panel first shown in play allocates nothing here.
        skip_.reserve(8);
        never_first_.reserve(8);
    }

    void skip_under(GameObject& root);
    // A button that can take the focus but never gets it first when a screen comes up (a banner
    // beside the screen's own buttons).
    void never_first(GameObject& object);
    // The button that has the focus, or null (no controller in use, nothing to focus).
    PointerTarget* focused() const { return focus_.get(); }
    // What the focus can move between, as of the latest input phase, in draw order.
    const std::vector<PointerTarget*>& candidates() const { return candidates_; }
    // Moves the focus toward a direction in window pixels (+y down); false when nothing lies there.
    bool move(Vec2 direction);

    Color ring_color{1.0f, 0.84f, 0.25f, 1.0f};
    float ring_width = 4;  // pixels

    void input_phase() override;
    void visibility_phase() override;

private:
    void collect();
    bool skipped(const GameObject& object) const;
    bool is_candidate(const PointerTarget* t) const;
    Vec2 stick_direction() const;
    PointerTarget* default_focus() const;
    bool screen_changed() const;

    Engine& engine_;
    UiSystem& ui_;
    std::vector<Ref<GameObject>> skip_;
    std::vector<Ref<GameObject>> never_first_;
    std::vector<PointerTarget*> candidates_;
    std::vector<PointerTarget*> previous_;  // the candidates of the frame before (compared, never used)
    Ref<PointerTarget> focus_;
    bool pressing_ = false;
    Vec2 press_point_{0, 0};
    Vec2 stick_dir_{0, 0};      // the direction the stick holds now
    float repeat_in_ = 0;       // seconds until the held stick moves the focus again
};

// The engine's focus system (added with the UI system), or null before the UI exists.
UiFocus* ui_focus(Engine& engine);

}  // namespace sky
