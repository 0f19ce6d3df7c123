#pragma once
// Base of everything a canvas draws (images, raw images, texts). A graphic with raycast_target
// set is what pointers hit; the hit goes to the nearest button or drag area at or above it.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace sky {

class Overlay;
class UiSystem;

struct UiDrawContext {
    Overlay& overlay;
    UiSystem& ui;
    float pixels_per_unit;
};

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycast_target = true;

    // Adds its quads for its rect in window pixels; tint multiplies color (a button's state).
    virtual void draw(UiDrawContext& ctx, const UiRect& screen_rect, Color tint) = 0;
    // Loads what its first drawing would (its texture), so that showing it later, a HUD
    // element in the middle of play, costs no file read and no allocation. Run for every
    // graphic under a canvas, shown or not, when the canvas is first laid out.
    virtual void prepare(UiSystem&) {}

protected:
    template <class T>
    static void declare_graphic(TypeBuilder<T>& t) {
        t.field("color", &Graphic::color);
        t.field("raycast_target", &Graphic::raycast_target);
    }
};

inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace sky
