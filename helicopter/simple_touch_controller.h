#pragma once
// The on-screen joystick of the flight screen. It turns the knob's position, as its drag area
// reports it (0..1 on each axis, 0.5 at rest, 0 fully right or forward), into a deflection of
// -1..1 per axis that the flight input reads every fixed step. Bind the drag area's begin, end
// and value-changed notifications to BeginDrag, EndDrag and OnValueChanged.
#include <functional>

#include "engine/core/event.h"
#include "engine/reflect/type_builder.h"

namespace sky {
class DragArea;
class RectTransform;
}  // namespace sky

namespace sky::helicopter {

class SimpleTouchController : public Component {
    SKY_COMPONENT(SimpleTouchController)
public:
    using TouchDelegate = std::function<void(Vec2)>;
    using TouchStateDelegate = std::function<void(bool)>;

    Event<Vec2> TouchEvent;       // the new deflection, whenever a drag changes it
    Event<bool> TouchStateEvent;  // true when a drag begins, false when it ends
    Ref<RectTransform> joystickArea;
    bool touchPresent = false;
    Vec2 movementVector{0, 0};

    Vec2 GetTouchPosition() const { return movementVector; }

    void BeginDrag();
    void EndDrag();
    void OnValueChanged(Vec2 value);
    // The binding form: reads the value from the drag area on this object, else the one that
    // holds joystickArea.
    void OnValueChangedFromArea();

    void on_disable() override;
    static void declare(TypeBuilder<SimpleTouchController>& t);

private:
    DragArea* area() const;
};

}  // namespace sky::helicopter
