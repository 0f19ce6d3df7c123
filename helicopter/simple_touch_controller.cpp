/*
 * Values count only between BeginDrag and EndDrag; each accepted one becomes a deflection that is
 * stored for polling and sent to TouchEvent listeners. Ending the drag or disabling the component
 * zeroes the stored deflection and reports the end through TouchStateEvent alone.
 */
#include "helicopter/simple_touch_controller.h"

#include "engine/core/game_object.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/rect_transform.h"

namespace sky::helicopter {

SKY_REGISTER_COMPONENT(SimpleTouchController)

void SimpleTouchController::declare(TypeBuilder<SimpleTouchController>& t) {
    SKY_FIELD(t, joystickArea);
    SKY_FIELD(t, touchPresent);
    SKY_FIELD(t, movementVector);
    SKY_METHOD(t, BeginDrag);
    SKY_METHOD(t, EndDrag);
    t.method("OnValueChanged", &SimpleTouchController::OnValueChangedFromArea);
}

void SimpleTouchController::BeginDrag() {
    touchPresent = true;
    if (TouchStateEvent.count()) TouchStateEvent.emit(true);
}

void SimpleTouchController::OnValueChanged(Vec2 value) {
    if (!touchPresent) return;
    // Both axes are mirrored and rescaled: 0.5 gives 0, and 0.75 gives ((1 - 0.75) - 0.5) * 2 =
    // -0.5. Nothing clamps here, so input outside 0..1 exceeds full deflection.
    movementVector = Vec2(((1 - value.x) - 0.5f) * 2, ((1 - value.y) - 0.5f) * 2);
    if (TouchEvent.count()) TouchEvent.emit(movementVector);
}

void SimpleTouchController::OnValueChangedFromArea() {
    if (DragArea* a = area()) OnValueChanged(a->normalized_position());
}

void SimpleTouchController::EndDrag() {
    // Lowered first, so a value notification arriving while the knob is recentred is dropped.
    touchPresent = false;
    if (joystickArea) joystickArea->anchored_position = Vec2(0, 0);
    movementVector = Vec2(0, 0);
    if (TouchStateEvent.count()) TouchStateEvent.emit(false);
}

// Hiding the flight screen lets go of the stick, so no deflection survives a screen change.
void SimpleTouchController::on_disable() { EndDrag(); }

DragArea* SimpleTouchController::area() const {
    if (auto* a = game_object().get_component<DragArea>()) return a;
    if (joystickArea)
        if (auto* a = joystickArea->game_object().get_component_in_parent<DragArea>()) return a;
    return nullptr;
}

}  // namespace sky::helicopter
