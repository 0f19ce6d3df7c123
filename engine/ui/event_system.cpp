#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_system.h"

namespace sky {

PointerTarget* EventSystem::held_by(int pointer) const {
    for (const Held& h : held_)
        if (h.id == pointer) return h.target.get();
    return nullptr;
}

void EventSystem::drop(int id) {
    std::erase_if(held_, [id](const Held& h) { return h.id == id; });
}

PointerTarget* EventSystem::target_at(Vec2 position) {
    if (stale_) {
        ui_.layout();
        stale_ = false;
    }
    const UiElement* e = ui_.hit(position);
    return e ? e->handler : nullptr;
}

void EventSystem::input_phase() {
    const auto& events = engine_.pointers().events();
    if (events.empty() && held_.empty()) return;
    ui_.layout();
    stale_ = false;
    // A hold ends when its target stopped showing or taking pointers since the last frame.
    for (std::size_t i = 0; i < held_.size();) {
        PointerTarget* t = held_[i].target.get();
        if (t && t->holds(held_[i].id) && t->showing() && t->accepts_pointers()) {
            ++i;
            continue;
        }
        int id = held_[i].id;
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
        if (t && t->holds(id)) {
            t->pointer_cancel(id);
            stale_ = true;
        }
    }
    for (std::size_t i = 0; i < events.size(); ++i) handle(events[i]);
}

void EventSystem::handle(const PointerEvent& e) {
    using Type = PointerEvent::Type;
    if (e.type == Type::Down) {
        // A down with no up before it: the old hold ends first.
        if (PointerTarget* old = held_by(e.id)) {
            drop(e.id);
            old->pointer_cancel(e.id);
            stale_ = true;
        }
        PointerTarget* t = target_at(e.position);
        if (!t || !t->accepts_pointers()) return;
        stale_ = true;
        if (t->pointer_down(e.id, e.position) && t->holds(e.id)) held_.push_back({e.id, Ref<PointerTarget>(t)});
        return;
    }
    PointerTarget* t = held_by(e.id);
    if (!t) return;  // hovering mouse, or a hold that already ended
    stale_ = true;
    switch (e.type) {
        case Type::Move: t->pointer_move(e.id, e.position); break;
        case Type::Up: {
            drop(e.id);
            bool over = target_at(e.position) == t;
            t->pointer_up(e.id, e.position, over);
            break;
        }
        case Type::Cancel:
            drop(e.id);
            t->pointer_cancel(e.id);
            break;
        default: break;
    }
    // Hidden by its own handler, or made not interactable: the hold is over.
    if (t->holds(e.id) && !t->accepts_pointers()) {
        drop(e.id);
        t->pointer_cancel(e.id);
    }
}

}  // namespace sky
