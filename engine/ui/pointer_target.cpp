/*
 * Answers where a pointer target sits on screen and whether the current layout shows it, and runs
 * the method bindings that targets fire. Position and visibility both come from the latest UI
 * layout, so they are as fresh as that pass.
 */
#include "engine/ui/pointer_target.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/reflect/type_info.h"
#include "engine/ui/ui_system.h"

namespace sky {

Vec2 PointerTarget::aim_point() const {
    if (auto* rt = game_object().get_component<RectTransform>()) return rt->screen_rect().center();
    if (UiSystem* ui = engine().system<UiSystem>())
        if (const UiElement* e = ui->element_of(game_object())) return e->screen_rect.center();
    return {0, 0};
}

bool PointerTarget::showing() const {
    UiSystem* ui = engine().system<UiSystem>();
    // A count left by an older layout no longer matches, so a target that dropped out of the UI
    // needs no reset.
    return ui && shown_in_layout_ == ui->layout_count() && is_active_and_enabled();
}

void call_bindings(const std::vector<Binding>& bindings, const char* what, const GameObject& source) {
    // By index: a bound method that edits the list cannot break the loop.
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const Binding& b = bindings[i];
        Component* target = b.target.get();
        if (!target) {
            Log::error("'" + source.path() + "': the " + what + " binding to " + b.method + " has no target");
            continue;
        }
        call_method(*target, b.method, b.arg);
    }
}

}  // namespace sky
