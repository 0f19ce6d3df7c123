/*
 * Moves a knob with one pointer and reports where it stands. Pointer moves, the spring and the
 * final reset all go through set_offset, which clamps to the travel range, places the knob
 * relative to its recorded rest position and reports a changed value. The rest position must be
 * known before an offset means anything, so it is taken on awake or, failing that, at the first
 * press.
 */
#include "engine/ui/drag_area.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/engine.h"

namespace sky {
namespace {

// An offset of 30 in a range of 60 gives 0.5 - 30/120 = 0.25. An axis without range stays at its
// centre value, which also avoids dividing by zero.
float axis_value(float offset, float range) {
    if (!(range > 0)) return 0.5f;
    return std::clamp(0.5f - offset / (2.0f * range), 0.0f, 1.0f);
}

}  // namespace

RectTransform* DragArea::knob_rect() const {
    if (RectTransform* k = knob.get()) return k;
    for (std::size_t i = 0; i < game_object().child_count(); ++i)
        if (auto* rt = game_object().child(i)->get_component<RectTransform>()) return rt;
    return nullptr;
}

void DragArea::awake() {
    if (RectTransform* k = knob_rect()) {
        rest_ = k->anchored_position;
        rest_known_ = true;
    }
}

Vec2 DragArea::travel_range() const {
    Vec2 range = travel;
    const RectTransform* area = game_object().get_component<RectTransform>();
    const RectTransform* k = knob_rect();
    if (area && k) {
        // Half the spare space on each axis: an area 200 wide with a knob 80 wide leaves 60 each
        // way.
        Vec2 room = (area->rect().size() - k->rect().size()) * 0.5f;
        if (!(range.x > 0)) range.x = std::max(0.0f, room.x);
        if (!(range.y > 0)) range.y = std::max(0.0f, room.y);
    }
    // Comes after the automatic fit, which would otherwise give a switched-off axis its range
    // back.
    if (!horizontal) range.x = 0;
    if (!vertical) range.y = 0;
    return range;
}

Vec2 DragArea::knob_offset() const {
    const RectTransform* k = knob_rect();
    return k ? k->anchored_position - rest_ : Vec2(0, 0);
}

Vec2 DragArea::normalized_position() const {
    Vec2 range = travel_range(), o = knob_offset();
    return {axis_value(o.x, range.x), axis_value(o.y, range.y)};
}

// Inverse of axis_value: 0.25 with a range of 60 gives 0.25 * 2 * 60 = 30.
Vec2 DragArea::offset_for(Vec2 n) const {
    Vec2 range = travel_range();
    Vec2 c(std::clamp(n.x, 0.0f, 1.0f), std::clamp(n.y, 0.0f, 1.0f));
    return {(0.5f - c.x) * 2.0f * range.x, (0.5f - c.y) * 2.0f * range.y};
}

Vec2 DragArea::aim_point() const {
    if (const RectTransform* k = knob_rect(); k && k->game_object().active_in_hierarchy()) return k->screen_rect().center();
    return PointerTarget::aim_point();
}

void DragArea::set_offset(Vec2 offset) {
    RectTransform* k = knob_rect();
    if (!k) return;
    Vec2 range = travel_range();
    offset.x = std::clamp(offset.x, -range.x, range.x);
    offset.y = std::clamp(offset.y, -range.y, range.y);
    k->anchored_position = rest_ + offset;
    report_if_changed();
}

void DragArea::report_if_changed() {
    Vec2 now = normalized_position();
    if (now == reported_) return;
    // Stored before the handlers run, so one that moves the knob is compared with the value now
    // being reported.
    reported_ = now;
    call_bindings(on_value_changed, "value changed", game_object());
    value_changed.emit(now);
}

bool DragArea::pointer_down(int id, Vec2 position) {
    if (dragging()) return false;  // one finger drives the knob
    if (!rest_known_) awake();
    springing_ = false;
    pointer_ = id;
    press_point_ = position;
    // The knob may be caught mid-spring; starting from its current offset keeps it from jumping.
    press_offset_ = knob_offset();
    call_bindings(on_begin_drag, "begin drag", game_object());
    drag_began.emit();
    return true;
}

void DragArea::pointer_move(int id, Vec2 position) {
    if (id != pointer_) return;
    const RectTransform* area = game_object().get_component<RectTransform>();
    float ppu = area && area->pixels_per_unit() > 0 ? area->pixels_per_unit() : 1.0f;
    Vec2 moved = (position - press_point_) / ppu;
    moved.y = -moved.y;  // window pixels run down, canvas units up
    // Measured from the press point rather than the last move, so a pointer dragged past the limit
    // must come back by the excess before the knob follows.
    set_offset(press_offset_ + moved);
}

void DragArea::pointer_up(int id, Vec2, bool) {
    if (id == pointer_) end_drag(true);
}

void DragArea::pointer_cancel(int id) {
    if (id == pointer_) end_drag(true);
}

void DragArea::end_drag(bool animate) {
    // Cleared before the handlers, so they see no drag in progress and disabling the area there
    // does not end it again.
    pointer_ = -1;
    call_bindings(on_end_drag, "end drag", game_object());
    drag_ended.emit();
    if (animate && spring_time > 0 && knob_offset() != Vec2(0, 0)) {
        springing_ = true;
        spring_from_ = knob_offset();
        spring_elapsed_ = 0;
    } else {
        springing_ = false;
        set_offset({0, 0});
    }
}

void DragArea::update() {
    if (!springing_) return;
    spring_elapsed_ += engine().time().unscaled_delta_time();
    float t = spring_time > 0 ? std::min(1.0f, spring_elapsed_ / spring_time) : 1.0f;
    if (t >= 1.0f) springing_ = false;
    // Linear return: with spring_time 0.2 and 0.05 seconds elapsed, t is 0.25 and 75% of the
    // starting offset remains. At t = 1 the knob lands exactly on rest.
    set_offset(spring_from_ * (1.0f - t));
}

// Catches the knob moved by code (a handler putting it back itself).
void DragArea::late_update() { report_if_changed(); }

// Puts the knob at rest at once, whether a drag or a spring was under way.
void DragArea::on_disable() {
    if (dragging()) end_drag(false);
    else if (springing_) {
        springing_ = false;
        set_offset({0, 0});
    }
}

void DragArea::declare(TypeBuilder<DragArea>& t) {
    declare_target(t);
    SKY_FIELD(t, knob);
    SKY_FIELD(t, horizontal);
    SKY_FIELD(t, vertical);
    SKY_FIELD(t, travel);
    SKY_FIELD(t, spring_time);
    SKY_FIELD(t, on_begin_drag);
    SKY_FIELD(t, on_end_drag);
    SKY_FIELD(t, on_value_changed);
}

SKY_REGISTER_COMPONENT(DragArea)

}  // namespace sky
