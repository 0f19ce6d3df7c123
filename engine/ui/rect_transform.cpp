/*
 * Turns anchors, pivot, offset and size into a rect inside the parent's, and declares those fields
 * for reflection.
 */
#include "engine/ui/rect_transform.h"

namespace sky {

UiRect RectTransform::place_in(const UiRect& parent) const {
    Vec2 psize = parent.size();
    Vec2 a0 = parent.min + psize * anchor_min;
    Vec2 a1 = parent.min + psize * anchor_max;
    Vec2 size = (a1 - a0) + size_delta;
    // With a parent 0 to 800 wide, anchors 0 and 1, pivot 0.5 and size_delta -20, the size is 780,
    // the pivot lands at 400 and the rect runs from 10 to 790.
    Vec2 pivot_at = a0 + (a1 - a0) * pivot + anchored_position;
    UiRect r;
    r.min = pivot_at - size * pivot;
    r.max = r.min + size;
    return r;
}

void RectTransform::declare(TypeBuilder<RectTransform>& t) {
    SKY_FIELD(t, anchor_min);
    SKY_FIELD(t, anchor_max);
    SKY_FIELD(t, pivot);
    SKY_FIELD(t, anchored_position);
    SKY_FIELD(t, size_delta);
}

SKY_REGISTER_COMPONENT(RectTransform)

}  // namespace sky
