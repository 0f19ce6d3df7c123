/*
 * Works out whether a pointer could press a given object, and lists what the UI shows, using the
 * UI system's own layout and hit test. The checks in aim_at run in a fixed order and the first to
 * fail supplies the reason. Both functions lay out before reading elements, because the element
 * list holds only the latest pass. Neither creates a UI system: without one, nothing counts as
 * showing.
 */
#include "engine/ui/ui_probe.h"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace sky {
namespace {

std::string at_text(Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

}  // namespace

PointerAim aim_at(Engine& engine, GameObject& object) {
    PointerAim aim;
    UiSystem* ui_found = engine.system<UiSystem>();
    if (!ui_found) {
        aim.problem = object.path() + " is not showing on any enabled canvas";
        return aim;
    }
    UiSystem& ui = *ui_found;
    ui.layout();
    // The nearest enabled target wins, starting at the object itself. It stays in the result even
    // when a later check reports a problem.
    for (GameObject* o = &object; o && !aim.target; o = o->parent())
        for (const auto& c : o->components())
            if (auto* t = dynamic_cast<PointerTarget*>(c.get()); t && t->enabled()) {
                aim.target = t;
                break;
            }
    const std::string path = object.path();
    if (!object.active_in_hierarchy()) {
        aim.problem = path + " is hidden";
        return aim;
    }
    if (!ui.element_of(object)) {
        aim.problem = path + " is not showing on any enabled canvas";
        return aim;
    }
    if (!aim.target) {
        aim.problem = path + " is not a button or drag area, nor inside one";
        return aim;
    }
    if (!aim.target->interactable) {
        aim.problem = path + " is not interactable";
        return aim;
    }
    aim.point = aim.target->aim_point();
    Vec2 window = engine.pointers().window_size;
    // The right and bottom edges are outside: in a window 800 wide, x = 799 passes and x = 800
    // fails. The negated form also turns away NaN, which fails every comparison.
    if (!(aim.point.x >= 0 && aim.point.y >= 0 && aim.point.x < window.x && aim.point.y < window.y)) {
        aim.problem = path + " is outside the window, at " + at_text(aim.point);
        return aim;
    }
    const UiElement* top = ui.hit(aim.point);
    if (!top) aim.problem = path + " has nothing a pointer can hit at " + at_text(aim.point);
    else if (top->handler != aim.target) aim.problem = path + " is covered by " + top->object->path() + " at " + at_text(aim.point);
    return aim;
}

void list_showing(Engine& engine, std::vector<ShowingItem>& out) {
    out.clear();
    UiSystem* ui = engine.system<UiSystem>();
    if (!ui) return;  // no canvas was ever shown
    ui->layout();
    for (const UiElement& e : ui->elements()) {
        ShowingItem item{e.object, nullptr, nullptr};
        for (const auto& c : e.object->components()) {
            if (!c->enabled()) continue;
            // The first enabled component of each kind is kept; later ones on the same object are
            // ignored.
            if (auto* t = dynamic_cast<const Text*>(c.get()); t && !item.text) item.text = t;
            if (auto* i = dynamic_cast<const Image*>(c.get()); i && i->filled && !item.filled_image) item.filled_image = i;
        }
        out.push_back(item);
    }
}

}  // namespace sky
