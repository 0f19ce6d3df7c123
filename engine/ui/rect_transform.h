#pragma once
// The rectangle a UI element occupies inside its parent's: anchors (fractions of the parent
// rect), a pivot (fraction of its own rect), the pivot's offset from the anchors and the size
// beyond what the anchors span. Canvas units, X right, Y up, origin at the parent's bottom left;
// the canvas maps them to window pixels. Sits on the same object as the element it places.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/reflect/type_builder.h"

namespace sky {

struct UiRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

class RectTransform : public Component {
    SKY_COMPONENT(RectTransform)
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position{0, 0};
    Vec2 size_delta{100, 100};

    // Where this rect lies inside parent (both in canvas units).
    UiRect place_in(const UiRect& parent) const;

    // From the latest UI layout: the rect in canvas units, in window pixels (origin top left,
    // Y down) and the canvas scale. Zero until the element was first laid out.
    const UiRect& rect() const { return rect_; }
    const UiRect& screen_rect() const { return screen_rect_; }
    float pixels_per_unit() const { return pixels_per_unit_; }

    static void declare(TypeBuilder<RectTransform>& t);

private:
    friend class UiSystem;
    UiRect rect_;
    UiRect screen_rect_;
    float pixels_per_unit_ = 0;
};

}  // namespace sky
