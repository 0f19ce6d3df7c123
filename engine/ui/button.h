#pragma once
// A button: pressed when a pointer goes down on it, released when that pointer comes up or the
// hold ends (hidden, disabled, made not interactable), clicked when the pointer comes up over
// it. The order is always press, release, click. Hold buttons use press and release; each
// pointer presses on its own. Scene bindings call component methods with their argument;
// code subscribes to the events.
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/pointer_target.h"

namespace sky {

class Button : public PointerTarget {
    SKY_COMPONENT(Button)
public:
    std::vector<Binding> on_click;
    std::vector<Binding> on_press;
    std::vector<Binding> on_release;
    // Multiply the colour of the graphic on the same object.
    Color normal_color{1, 1, 1, 1};
    Color pressed_color{0.78f, 0.78f, 0.78f, 1};
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};

    Event<> clicked;
    Event<> pressed;
    Event<> released;

    bool is_pressed() const { return !held_.empty(); }
    void set_interactable(bool on) { interactable = on; }

    bool pointer_down(int id, Vec2 position) override;
    void pointer_up(int id, Vec2 position, bool over) override;
    void pointer_cancel(int id) override;
    bool holds(int id) const override;
    Color tint() const override;

    void on_disable() override;
    static void declare(TypeBuilder<Button>& t);

private:
    void release(int id);
    std::vector<int> held_;  // pointers holding it down
};

}  // namespace sky
