/*
 * Carries a component's requests to its owner object, its scene and the engine's scheduler and
 * routine runner. Apart from set_enabled(), which checks for an owner, and the is_invoking()
 * without a name, these methods need owner_ to be set.
 */
#include "engine/core/component.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/reflect/type_info.h"

namespace sky {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    // The flag changes before the scene is told, so the scene sees the new state. For an object
    // outside a scene, only the flag and the activity notice apply.
    enabled_ = on;
    GameObject::activity_changed();
    if (owner_ && owner_->scene_) owner_->scene_->component_enabled_changed(*this);
}

void Component::invoke(std::string_view method, float delay) {
    Engine& e = engine();
    e.scheduler().schedule(*this, method, e.time().frame_time(), e.time().frame_count(), delay);
}

void Component::invoke_repeating(std::string_view method, float delay, float rate) {
    Engine& e = engine();
    e.scheduler().schedule(*this, method, e.time().frame_time(), e.time().frame_count(), delay, rate);
}

void Component::cancel_invoke(std::string_view method) { engine().scheduler().cancel(*this, method); }
void Component::cancel_invoke() { engine().scheduler().cancel_all(*this); }
bool Component::is_invoking(std::string_view method) const { return engine().scheduler().pending(*this, method); }
// Reads the component's own counter, with no scheduler lookup.
bool Component::is_invoking() const { return pending_invokes_ > 0; }

RoutineHandle Component::start_routine(RoutineTask routine) {
    // enabled_ is not consulted, so a disabled component on an active object can still start a
    // routine. On refusal the routine is dropped and the caller gets an empty handle.
    if (!owner_->active_in_hierarchy() || destroy_pending_) {
        Log::error("Coroutine couldn't be started because the the game object '" + owner_->name() +
                   "' is inactive!");
        return {};
    }
    return engine().routines().start(*this, std::move(routine));
}

void Component::stop_routine(RoutineHandle handle) { engine().routines().stop(handle); }
void Component::stop_all_routines() { engine().routines().stop_all(*this); }

void Component::want_transform_events(bool on) {
    // The owner keeps a count of listeners, so only a real change may adjust it: asking twice adds
    // 1 once, and a single false takes it back.
    if (wants_transform_events_ == on) return;
    wants_transform_events_ = on;
    owner_->add_transform_listeners(on ? 1 : -1);
}

}  // namespace sky
