/*
 * Computes a canvas's pixels per unit for a window and enrols the canvas with the UI system while
 * it is enabled.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/ui_system.h"

namespace sky {

float Canvas::scale_for(Vec2 window) const {
    // Written as negated comparisons so that NaN sizes also fall back to scale 1.
    if (!(reference_resolution.x > 0) || !(reference_resolution.y > 0) || !(window.x > 0) || !(window.y > 0))
        return 1.0f;
    float m = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 1.0f;
    // 800x600 against 1280x720 gives ratios 0.625 and 0.833; match 0.5 yields their geometric
    // mean, about 0.72.
    float by_width = std::log2(window.x / reference_resolution.x);
    float by_height = std::log2(window.y / reference_resolution.y);
    return std::exp2(by_width + (by_height - by_width) * m);
}

void Canvas::on_enable() { ui_system(engine()).add_canvas(*this); }
void Canvas::on_disable() {
    if (UiSystem* ui = engine().system<UiSystem>()) ui->remove_canvas(*this);
}

void Canvas::declare(TypeBuilder<Canvas>& t) {
    SKY_FIELD(t, reference_resolution);
    SKY_FIELD(t, match);
    SKY_FIELD(t, sort_order);
}

SKY_REGISTER_COMPONENT(Canvas)

}  // namespace sky
