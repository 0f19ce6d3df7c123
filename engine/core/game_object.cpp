/*
 * Edits a tree of owned objects and keeps what is derived from its shape in step. An object is
 * owned by its parent's children_ or by the scene's root list, while parent_ is a plain back
 * pointer, so a change of parent carries the owning pointer from one list to the other. The edits
 * of shape here bump a global epoch, and a change of parent also moves the listener counts to the
 * new ancestors. The scene is asked to refresh activity or take up a new component only after the
 * tree is linked again.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/reflect/type_info.h"

namespace sky {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

// Left to themselves, members go in reverse order of declaration, name_ and transform_ before
// components_ and children_. Clearing here keeps both usable while the destructors below run.
GameObject::~GameObject() {
    // Children first, then components, each marked dead before its memory goes.
    children_.clear();
    components_.clear();
}

void GameObject::set_layer(int layer) {
    if (layer < 0 || layer >= Layers::count) {
        Log::error("layer " + std::to_string(layer) + " is out of range 0..31 on '" + name_ + "'");
        return;
    }
    // An unchanged layer returns early, so the watch is not told of a move that did not happen.
    if (layer_ == layer) return;
    layer_ = layer;
    if (TransformWatch* w = transform_.watch()) w->transform_moved();  // culling follows the layer
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    activity_changed();
    if (scene_) scene_->refresh_active(*this);
}

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::size_t GameObject::sibling_index() const {
    // With neither parent nor scene, its own children_ stands in as a list that cannot contain
    // this object, and the result is 0.
    const auto& siblings = parent_ ? parent_->children_ : (scene_ ? scene_->roots() : children_);
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

// The index counts places after this object is taken out: in A, B, C, moving A to 1 leaves B, C
// and then gives B, A, C. An index past the end means last. Objects without a parent keep their
// place.
void GameObject::set_sibling_index(std::size_t index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    // The pointer must be moved out before the erase, which would otherwise destroy this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    hierarchy_changed();
}

bool GameObject::is_descendant_of(const GameObject& ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void GameObject::add_transform_listeners(int delta) {
    transform_listeners_ += delta;
    for (GameObject* o = this; o; o = o->parent_) o->subtree_listeners_ += delta;
}

void GameObject::set_parent(GameObject* new_parent, bool keep_world) {
    if (new_parent == parent_) return;
    // is_descendant_of counts the object itself, so this also refuses making an object its own
    // parent.
    if (new_parent && new_parent->is_descendant_of(*this)) {
        Log::error("cannot make '" + name_ + "' a child of its own descendant '" + new_parent->name_ + "'");
        return;
    }
    if (!parent_ && !scene_) {
        Log::error("'" + name_ + "' is the top of a template and cannot be moved");
        return;
    }
    if (new_parent && !new_parent->in_scene_ && in_scene_) {
        Log::error("cannot move '" + name_ + "' from the scene into a template");
        return;
    }
    if (!in_scene_ && (!new_parent || new_parent->in_scene_)) {
        Log::error("cannot move '" + name_ + "' out of its template");
        return;
    }
    // Read before any link changes, because world values are worked out through the parent chain.
    Vec3 world_pos = transform_.position();
    Quat world_rot = transform_.rotation();
    Vec3 world_scale = transform_.lossy_scale();

    // Take ownership from the old place.
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
        // Needs the old parent_, so it runs before the reassignment. A subtree with 3 listeners
        // takes 3 off each old ancestor, and the loop below adds 3 to each new one.
        for (GameObject* o = parent_; o; o = o->parent_) o->subtree_listeners_ -= subtree_listeners_;
    } else {
        self = scene_->take_root(*this);
    }
    parent_ = new_parent;
    hierarchy_changed();
    if (new_parent) {
        for (GameObject* o = new_parent; o; o = o->parent_) o->subtree_listeners_ += subtree_listeners_;
        new_parent->children_.push_back(std::move(self));
    } else {
        scene_->add_root(std::move(self));
    }
    if (keep_world) {
        Vec3 parent_scale = new_parent ? new_parent->transform_.lossy_scale() : Vec3(1);
        // Written straight to the field so that the pose call below sends the only change notice.
        // A world scale of 6 under a parent scale of 2 gives 3; an axis where the parent has 0
        // keeps the world value instead of dividing by zero.
        transform_.local_scale_ = Vec3(parent_scale.x != 0 ? world_scale.x / parent_scale.x : world_scale.x,
                                       parent_scale.y != 0 ? world_scale.y / parent_scale.y : world_scale.y,
                                       parent_scale.z != 0 ? world_scale.z / parent_scale.z : world_scale.z);
        transform_.set_position_and_rotation(world_pos, world_rot);
    } else {
        // The local values stay as they were, but the world values now follow another parent.
        transform_.changed();
    }
    if (scene_) {
        notify_parent_changed(*this);
        scene_->refresh_active(*this);
    }
}

void GameObject::notify_parent_changed(GameObject& o) {
    // Indexing with the size read on each pass survives a callback that adds a component and makes
    // the vector reallocate.
    for (std::size_t i = 0; i < o.components_.size(); ++i)
        if (o.components_[i]->is_active_and_enabled()) o.components_[i]->on_transform_parent_changed();
    for (std::size_t i = 0; i < o.children_.size(); ++i) notify_parent_changed(*o.children_[i]);
}

// Empty parts are skipped, so "a//b" equals "a/b" and an empty path returns this object. The first
// child with a matching name is taken without backtracking: if only a second "a" holds "b", "a/b"
// finds nothing.
GameObject* GameObject::find_child(std::string_view relative_path) const {
    const GameObject* current = this;
    while (!relative_path.empty()) {
        std::size_t slash = relative_path.find('/');
        std::string_view part = relative_path.substr(0, slash);
        relative_path = slash == std::string_view::npos ? std::string_view{} : relative_path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (const auto& c : current->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::path() const {
    std::string out;
    for (const GameObject* o = this; o; o = o->parent_) out.insert(0, "/" + o->name_);
    return out;
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

Component& GameObject::add_component(const TypeInfo& type) {
    // Only abstract bases lack a factory; asking for one is a programming error, not content.
    if (!type.create) throw std::invalid_argument("component type " + type.name + " cannot be added on its own");
    std::unique_ptr<Component> c = type.create();
    c->owner_ = this;
    // Taken before the move empties c; the component itself stays at the same address.
    Component& ref = *c;
    components_.push_back(std::move(c));
    hierarchy_changed();
    if (scene_) scene_->component_added(ref);
    return ref;
}

// Matches the identity of the TypeInfo and does not look at base types. Components waiting to be
// destroyed are passed over.
Component* GameObject::get_component(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (&c->type() == &type && !c->destroy_pending_) return c.get();
    return nullptr;
}

}  // namespace sky
