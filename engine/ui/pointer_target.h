#pragma once
// What the event system hands pointers to: buttons and drag areas. Each pointer is its own:
// a target may hold several at once (a hold button under two fingers) or only one (a drag).
// Hiding, disabling or making a target not interactable under a held pointer ends the hold
// through pointer_cancel, so a press never outlives what the player can see.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/type_builder.h"

namespace sky {

class PointerTarget : public Component {
public:
    bool interactable = true;

    // A pointer went down over it; true when the target now holds that pointer.
    virtual bool pointer_down(int id, Vec2 position) = 0;
    virtual void pointer_move(int id, Vec2 position) {}
    // The held pointer came up; over is true when it came up over this same target.
    virtual void pointer_up(int id, Vec2 position, bool over) = 0;
    // The held pointer's hold ends without a click (hidden, disabled, cancelled).
    virtual void pointer_cancel(int id) = 0;
    virtual bool holds(int id) const = 0;

    // Where a scripted pointer aims at it, in window pixels.
    virtual Vec2 aim_point() const;
    // Whether a controller's menu focus may rest on it (buttons yes, drag areas no).
    virtual bool takes_focus() const { return true; }
    // Multiplies the colour of the graphic on its own object (pressed or disabled look).
    virtual Color tint() const { return {1, 1, 1, 1}; }

    bool accepts_pointers() const { return interactable && is_active_and_enabled(); }
    // Laid out by the latest UI pass: under an enabled canvas, in an active hierarchy.
    bool showing() const;

protected:
    template <class T>
    static void declare_target(TypeBuilder<T>& t) {
        t.field("interactable", &PointerTarget::interactable);
    }

private:
    friend class UiSystem;
    std::uint64_t shown_in_layout_ = 0;
};

// Calls every binding whose target still exists; a vanished target is logged once per call.
void call_bindings(const std::vector<Binding>& bindings, const char* what, const GameObject& source);

}  // namespace sky
