#pragma once
// A draggable area with a knob (an on-screen joystick). A pointer going down on it starts a
// drag; moving it moves the knob by the same distance, up to `travel` canvas units from its
// rest position each way (0: as far as the knob stays inside the area); lifting it, or hiding
// the area, ends the drag and the knob springs back to rest (in spring_time seconds of real
// time, 0 at once).
//
// The area reports its normalised position the way a scroll view reports its scroll position:
// 0..1 on each axis, 0.5 with the knob at rest, 0 with the knob pushed fully right (or up), 1
// fully left (or down). It is reported on every change, including the spring-back, which comes
// after the drag-end notification.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_transform.h"

namespace sky {

class DragArea : public PointerTarget {
    SKY_COMPONENT(DragArea)
public:
    Ref<RectTransform> knob;  // null: the first child with a rect transform
    bool horizontal = true;
    bool vertical = true;
    Vec2 travel{0, 0};
    float spring_time = 0;
    std::vector<Binding> on_begin_drag;
    std::vector<Binding> on_end_drag;
    std::vector<Binding> on_value_changed;  // called with their own argument; read the value here

    Event<> drag_began;
    Event<> drag_ended;
    Event<Vec2> value_changed;

    Vec2 normalized_position() const;
    bool dragging() const { return pointer_ >= 0; }
    int drag_pointer() const { return pointer_; }
    RectTransform* knob_rect() const;
    // The knob's offset from rest (canvas units) that shows this normalised position.
    Vec2 offset_for(Vec2 normalized) const;
    Vec2 knob_offset() const;
    Vec2 travel_range() const;

    bool pointer_down(int id, Vec2 position) override;
    void pointer_move(int id, Vec2 position) override;
    void pointer_up(int id, Vec2 position, bool over) override;
    void pointer_cancel(int id) override;
    bool holds(int id) const override { return id >= 0 && id == pointer_; }
    Vec2 aim_point() const override;
    bool takes_focus() const override { return false; }

    void awake() override;
    void update() override;
    void late_update() override;
    void on_disable() override;
    static void declare(TypeBuilder<DragArea>& t);

private:
    void end_drag(bool animate);
    void set_offset(Vec2 offset);
    void report_if_changed();

    int pointer_ = -1;
    Vec2 press_point_{0, 0};
    Vec2 press_offset_{0, 0};
    Vec2 rest_{0, 0};
    bool rest_known_ = false;
    bool springing_ = false;
    Vec2 spring_from_{0, 0};
    float spring_elapsed_ = 0;
    Vec2 reported_{0.5f, 0.5f};
};

}  // namespace sky
