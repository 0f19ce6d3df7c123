/*
 * Works a button from a key by sending it pointer calls under one reserved pointer id. update
 * looks up the button and the key each frame, and holding_ remembers that the button took the
 * press, so a release or cancel is sent only for a press that was accepted.
 */
#include "platform/key_shortcut.h"

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/input/bindings.h"
#include "engine/ui/button.h"

namespace sky::platform {
namespace {
// The pointer id the key presses with; touch and mouse ids are never negative.
constexpr int key_pointer = -1000;
}  // namespace

SKY_REGISTER_COMPONENT(KeyShortcut)

void KeyShortcut::declare(TypeBuilder<KeyShortcut>& t) {
    SKY_FIELD(t, key);
    SKY_FIELD(t, action);
    SKY_FIELD(t, button);
}

Button* KeyShortcut::target() const {
    return button ? button.get() : game_object().get_component<Button>();
}

// Falls back to key when there are no bindings or they do not define the action. A defined action
// with an empty key name returns empty, and update then does nothing.
std::string_view KeyShortcut::bound_key() const {
    if (action.empty()) return key;
    const InputBindings* bindings = engine().system<InputBindings>();
    if (!bindings) return key;
    const std::uint64_t revision = bindings->revision();
    if (bindings != bound_from_ || revision != bound_revision_ || action != bound_action_) {
        bound_from_ = bindings;
        bound_revision_ = revision;
        bound_action_ = action;
        bound_ = bindings->defined(action);
        bound_name_ = bound_ ? bindings->key_name(action) : std::string_view();
    }
    return bound_ ? bound_name_ : std::string_view(key);
}

void KeyShortcut::update() {
    Button* b = target();
    const std::string_view bound = bound_key();
    if (bound.empty() || !b) return;
    const Keyboard& keys = engine().keyboard();
    // Comes before the tests below, so a press the button has dropped gets no release. Pressing
    // again then takes a new key-down, as went_down is asked and not held.
    if (holding_ && !b->holds(key_pointer)) holding_ = false;  // the button ended the hold
    if (!holding_ && keys.went_down(bound) && b->accepts_pointers() && engine().time().time_scale() > 0)
        holding_ = b->pointer_down(key_pointer, b->aim_point());
    else if (holding_ && !keys.held(bound)) {
        // Cleared before the release, so if the click disables this component, on_disable finds no
        // hold to cancel.
        holding_ = false;
        b->pointer_up(key_pointer, b->aim_point(), true);
    }
}

void KeyShortcut::on_disable() {
    Button* b = target();
    if (holding_ && b && b->holds(key_pointer)) b->pointer_cancel(key_pointer);
    holding_ = false;
}

}  // namespace sky::platform
