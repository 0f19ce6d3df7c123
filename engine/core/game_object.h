#pragma once
// A named object in the scene tree with a transform and an ordered list of components.
// Children keep their order; "child index" is that order.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace sky {

class Engine;
class Scene;
struct TypeInfo;

class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return *engine_; }
    // False for objects held outside the scene (templates): they get no engine calls.
    bool in_scene() const { return in_scene_; }
    bool destroy_pending() const { return destroy_pending_; }

    GameObject* parent() const { return parent_; }
    std::size_t child_count() const { return children_.size(); }
    GameObject* child(std::size_t index) const;
    std::size_t sibling_index() const;
    void set_sibling_index(std::size_t index);
    void set_parent(GameObject* parent, bool keep_world = true);
    bool is_descendant_of(const GameObject& ancestor) const;
    // "a/b/c" relative to this object, by child names.
    GameObject* find_child(std::string_view relative_path) const;
    // "/Root/Child" from the top of its tree.
    std::string path() const;
    GameObject& root();

    Component& add_component(const TypeInfo& type);
    template <class T>
    T& add_component() {
        return static_cast<T&>(add_component(T::static_type()));
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* get_component(const TypeInfo& type) const;
    template <class T>
    T* get_component() const {
        for (const auto& c : components_)
            if (auto t = component_cast<T>(c.get()); t && !c->destroy_pending_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto t = component_cast<T>(c.get()); t && !c->destroy_pending_) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_ && in_scene_) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_ && in_scene_) return;
        for (T* t : get_components<T>()) out.push_back(t);
        for (const auto& child : children_) child->get_components_in_children<T>(out, include_inactive);
    }
    template <class T>
    T* get_component_in_parent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->get_component<T>()) return t;
        return nullptr;
    }

    // Stays when a new scene is loaded (only for objects at the top of the scene).
    void set_keep_across_loads(bool keep) { keep_across_loads_ = keep; }
    bool keep_across_loads() const { return keep_across_loads_; }

    // Moves on whenever any tree's shape changes (a component added or destroyed, an object
    // moved to another parent, added or destroyed): what was found up or down a tree may differ.
    static std::uint64_t hierarchy_epoch() { return hierarchy_epoch_; }
    static void hierarchy_changed() { ++hierarchy_epoch_; }
    // Moves on whenever an object is switched on or off or a component enabled or disabled (and
    // with every change of a tree's shape): what is shown may differ.
    static std::uint64_t activity_epoch() { return activity_epoch_ + hierarchy_epoch_; }
    static void activity_changed() { ++activity_epoch_; }

    int transform_listener_count() const { return transform_listeners_; }
    bool subtree_has_transform_listeners() const { return subtree_listeners_ > 0; }

private:
    friend class Engine;
    friend class Cloner;
    friend class SceneBuilder;
    friend class Scene;
    friend class Transform;
    friend class Component;
    GameObject(Engine& engine, std::string name);

    Engine* engine_;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{*this};
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool in_scene_ = false;
    bool destroy_pending_ = false;
    bool keep_across_loads_ = false;
    static inline std::uint64_t hierarchy_epoch_ = 1;
    static inline std::uint64_t activity_epoch_ = 0;
    int transform_listeners_ = 0;  // components here that want transform events
    int subtree_listeners_ = 0;    // the same, counted over the whole subtree
    void add_transform_listeners(int delta);
    static void notify_parent_changed(GameObject& o);
};

}  // namespace sky
