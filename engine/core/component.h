#pragma once
// Base of every component. The engine calls the hooks below in the order of the frame:
// awake (when its object first becomes active), on_enable, start (once, before the first step
// or frame update), fixed_update, update, late_update, on_disable, on_destroy.
#include <cstdint>
#include <string_view>

#include "engine/core/object.h"
#include "engine/reflect/field_value.h"

namespace sky {

class Collider;
class Engine;
class GameObject;
class Transform;
struct Collision;
struct TypeInfo;
class RoutineTask;
struct RoutineHandle;

class Component : public Object {
public:
    ~Component() override;

    GameObject& game_object() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    virtual const TypeInfo& type() const = 0;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    bool is_active_and_enabled() const { return live_index_ >= 0; }
    bool wants_transform_events() const { return wants_transform_events_; }

    // Calls scheduled by method name, in scaled seconds.
    void invoke(std::string_view method, float delay);
    void invoke_repeating(std::string_view method, float delay, float rate);
    void cancel_invoke(std::string_view method);
    void cancel_invoke();
    bool is_invoking(std::string_view method) const;
    bool is_invoking() const;

    // Timed routines: coroutines that stop when the object is deactivated or destroyed.
    RoutineHandle start_routine(RoutineTask routine);
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();

    // Engine hooks.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void fixed_update() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}

    // Physics, particle and visibility hooks.
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_collision_exit(const Collision&) {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_particle_collision(GameObject&) {}
    virtual void on_became_visible() {}
    virtual void on_became_invisible() {}

    // Called when this object's or an ancestor's transform was set, for components that ask.
    virtual void on_transform_changed() {}
    // Called on every enabled component of an object (and its subtree) that got a new parent.
    virtual void on_transform_parent_changed() {}

protected:
    Component() = default;
    void want_transform_events(bool on);

private:
    friend class GameObject;
    friend class Scene;
    friend class Scheduler;
    friend class RoutineRunner;
    friend class Engine;
    friend class Cloner;
    friend class SceneBuilder;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool destroy_pending_ = false;
    bool wants_transform_events_ = false;
    std::int32_t live_index_ = -1;
    std::int32_t phase_index_[3] = {-1, -1, -1};  // place in the scene's fixed, update and late lists
    std::int32_t pending_invokes_ = 0;
    std::int32_t running_routines_ = 0;
};

}  // namespace sky
