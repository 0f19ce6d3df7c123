#pragma once
// The live scene: its top-level objects and the bookkeeping of the component lifecycle (which
// components are enabled on active objects, which still wait for their start call).
#include <memory>
#include <string_view>
#include <vector>

namespace sky {

class Component;
class Engine;
class GameObject;

class Scene {
public:
    explicit Scene(Engine& engine) : engine_(engine) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // "/Top/Child/Leaf": by names from the top of the scene; the first match at each level.
    GameObject* find(std::string_view path) const;
    // Every object (active or not) whose name is exactly name, in tree order.
    std::vector<GameObject*> find_all_named(std::string_view name) const;
    // Every object whose path ends with the given trailing path ("Panel/Button").
    std::vector<GameObject*> find_all_by_trailing_path(std::string_view trailing) const;
    // Active objects with this tag, in tree order.
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    std::size_t live_component_count() const;

    // Lifecycle entry points used by GameObject, Component and Engine.
    void refresh_active(GameObject& object);
    void component_added(Component& component);
    void component_enabled_changed(Component& component);
    void fixed_update();
    void update();
    void late_update();
    void destroy_now(GameObject& object);
    void destroy_now(Component& component);
    void add_root(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> take_root(GameObject& object);
    void mark_in_scene(GameObject& object);

private:
    enum Phase { FixedPhase = 0, UpdatePhase = 1, LatePhase = 2 };
    template <class F>
    void for_each_live(Phase phase, F&& call);
    void go_live(Component& c);
    void go_dead(Component& c);
    void run_pending_starts();
    void compact_live();
    void deactivate_subtree(GameObject& object);
    void finish_subtree(GameObject& object);

    Engine& engine_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> live_;
    std::vector<Component*> phase_lists_[3];  // live components whose type has that hook
    bool phase_has_holes_[3] = {false, false, false};
    std::vector<Component*> pending_start_;
    int iterating_ = 0;
    bool live_has_holes_ = false;
};

}  // namespace sky
