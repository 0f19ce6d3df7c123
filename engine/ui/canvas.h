#pragma once
// The root of a screen-space UI. Its content is laid out in canvas units on a surface of the
// reference resolution, scaled to the window: the scale blends, in log space, between matching
// the window's width (match 0) and its height (match 1, the default), so at 1920x1080 the UI is
// 1.5 times bigger and at 800x600 a 960x720 canvas fills the window. Canvases draw in order of
// sort_order (ties in the order they were shown); a canvas inside another is part of it.
#include "engine/core/math.h"
#include "engine/reflect/type_builder.h"

namespace sky {

class Canvas : public Component {
    SKY_COMPONENT(Canvas)
public:
    Vec2 reference_resolution{1280, 720};
    float match = 1;
    int sort_order = 0;

    // Pixels per canvas unit for a window of this size.
    float scale_for(Vec2 window_size) const;

    void on_enable() override;
    void on_disable() override;

    static void declare(TypeBuilder<Canvas>& t);

private:
    friend class UiSystem;
    bool prepared_ = false;  // its graphics have loaded what they draw
};

}  // namespace sky
