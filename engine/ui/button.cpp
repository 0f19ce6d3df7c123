/*
 * Keeps the list of pointers holding the button and turns their downs, ups and cancels into
 * notifications, scene bindings before code events. A normal up, a cancel and being disabled all
 * end a hold through the same release step.
 */
#include "engine/ui/button.h"

#include <algorithm>

namespace sky {

bool Button::pointer_down(int id, Vec2) {
    // A repeated down from a pointer already holding is accepted without a second press.
    if (holds(id)) return true;
    held_.push_back(id);
    call_bindings(on_press, "press", game_object());
    pressed.emit();
    return true;
}

bool Button::holds(int id) const { return std::find(held_.begin(), held_.end(), id) != held_.end(); }

void Button::release(int id) {
    // The id leaves first, so handlers see the hold as over and disabling the button inside one
    // cannot release it twice.
    std::erase(held_, id);
    call_bindings(on_release, "release", game_object());
    released.emit();
}

void Button::pointer_up(int id, Vec2, bool over) {
    if (!holds(id)) return;
    release(id);
    // The release may have hidden it or switched it off; then there is nothing to click.
    if (over && accepts_pointers()) {
        call_bindings(on_click, "click", game_object());
        clicked.emit();
    }
}

void Button::pointer_cancel(int id) {
    if (holds(id)) release(id);
}

void Button::on_disable() {
    while (!held_.empty()) release(held_.back());
}

Color Button::tint() const {
    if (!interactable) return disabled_color;
    return is_pressed() ? pressed_color : normal_color;
}

void Button::declare(TypeBuilder<Button>& t) {
    declare_target(t);
    SKY_FIELD(t, on_click);
    SKY_FIELD(t, on_press);
    SKY_FIELD(t, on_release);
    SKY_FIELD(t, normal_color);
    SKY_FIELD(t, pressed_color);
    SKY_FIELD(t, disabled_color);
    SKY_METHOD(t, set_interactable);
}

SKY_REGISTER_COMPONENT(Button)

}  // namespace sky
