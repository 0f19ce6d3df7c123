/*
 * Owns the top objects, searches the tree, and drives components from awake() to on_destroy().
 * Changes of active or enabled state reach go_live or go_dead, which keep a component's slots in
 * live_ and the three phase lists, with the slot numbers stored in the component. Callbacks may
 * change the tree while a list is being walked, so leaving only nulls a slot, and compact_live
 * closes the gaps when no pass is running. Each pass runs the waiting start() calls, compacts,
 * then calls the components. Destruction marks a subtree, disables it, makes the destroy calls and
 * then frees it.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/reflect/type_info.h"
#include "engine/engine.h"

namespace sky {

Scene::~Scene() = default;

namespace {

void collect_named(const GameObject& o, std::string_view name, std::vector<GameObject*>& out) {
    if (o.name() == name) out.push_back(const_cast<GameObject*>(&o));
    for (std::size_t i = 0; i < o.child_count(); ++i) collect_named(*o.child(i), name, out);
}

void collect_tagged(const GameObject& o, std::string_view tag, std::vector<GameObject*>& out) {
    // An inactive object has no active descendants, so the whole branch can be left out;
    // collect_named does visit inactive ones.
    if (!o.active_in_hierarchy()) return;
    if (o.tag() == tag) out.push_back(const_cast<GameObject*>(&o));
    for (std::size_t i = 0; i < o.child_count(); ++i) collect_tagged(*o.child(i), tag, out);
}

// For "Home" and "/Canvas/Home" the character before the match is at 12 - 4 - 1 = 7, a slash, so
// it matches; in "/Canvas/GoHome" it is at 9, an "o". An empty trailing matches nothing.
bool path_ends_with(const std::string& path, std::string_view trailing) {
    if (trailing.empty() || trailing.size() > path.size()) return false;
    if (path.compare(path.size() - trailing.size(), trailing.size(), trailing) != 0) return false;
    // Whole names only: "Home" must not match "/Canvas/GoHome".
    return trailing.front() == '/' || path.size() == trailing.size() || path[path.size() - trailing.size() - 1] == '/';
}

void collect_trailing(const GameObject& o, std::string_view trailing, std::vector<GameObject*>& out) {
    if (path_ends_with(o.path(), trailing)) out.push_back(const_cast<GameObject*>(&o));
    for (std::size_t i = 0; i < o.child_count(); ++i) collect_trailing(*o.child(i), trailing, out);
}

}  // namespace

GameObject* Scene::find(std::string_view path) const {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    std::size_t slash = path.find('/');
    std::string_view top = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& r : roots_) {
        if (r->name() != top) continue;
        if (rest.empty()) return r.get();
        // Top objects may share a name: when the rest is not found under this one, the next is
        // tried.
        if (GameObject* found = r->find_child(rest)) return found;
    }
    return nullptr;
}

std::vector<GameObject*> Scene::find_all_named(std::string_view name) const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_) collect_named(*r, name, out);
    return out;
}

std::vector<GameObject*> Scene::find_all_by_trailing_path(std::string_view trailing) const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_) collect_trailing(*r, trailing, out);
    return out;
}

GameObject* Scene::find_with_tag(std::string_view tag) const {
    auto all = find_all_with_tag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Scene::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_) collect_tagged(*r, tag, out);
    return out;
}

std::size_t Scene::live_component_count() const {
    return static_cast<std::size_t>(std::count_if(live_.begin(), live_.end(), [](Component* c) { return c; }));
}

void Scene::add_root(std::unique_ptr<GameObject> object) {
    object->parent_ = nullptr;
    object->transform().mark_dirty();
    roots_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::take_root(GameObject& object) {
    // From the back: the newest top objects are the ones most often taken (and the engine's own
    // teardown takes the last one each time).
    auto it = std::find_if(roots_.rbegin(), roots_.rend(), [&](const auto& r) { return r.get() == &object; });
    if (it == roots_.rend()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    // base() of a reverse iterator points one past its element, so the step forward is needed: for
    // the last of 3, it.base() is at 3 and std::next(it).base() at 2.
    roots_.erase(std::next(it).base());
    return out;
}

void Scene::mark_in_scene(GameObject& object) {
    object.scene_ = this;
    object.in_scene_ = true;
    for (auto& c : object.children_) mark_in_scene(*c);
}

// Lifecycle -----------------------------------------------------------------------------------

void Scene::go_live(Component& c) {
    c.live_index_ = static_cast<std::int32_t>(live_.size());
    live_.push_back(&c);
    const TypeInfo& type = c.type();
    // The order must match the Phase values, since for_each_live picks its list by phase. A
    // component without a given update stays out of that list.
    const bool has[3] = {type.has_fixed_update, type.has_update, type.has_late_update};
    for (int p = 0; p < 3; ++p) {
        if (!has[p]) continue;
        c.phase_index_[p] = static_cast<std::int32_t>(phase_lists_[p].size());
        phase_lists_[p].push_back(&c);
    }
    // start() runs once in a component's life. start_queued_ stops a second entry when it is
    // disabled and enabled again before its start.
    if (!c.started_ && !c.start_queued_) {
        c.start_queued_ = true;
        pending_start_.push_back(&c);
    }
    // Last, because on_enable may disable the component again, and go_dead needs the slots already
    // filled in.
    c.on_enable();
}

void Scene::go_dead(Component& c) {
    // Nulled, not erased: the indexes stored in other components and a pass in progress stay
    // valid.
    live_[static_cast<std::size_t>(c.live_index_)] = nullptr;
    c.live_index_ = -1;
    live_has_holes_ = true;
    for (int p = 0; p < 3; ++p) {
        if (c.phase_index_[p] < 0) continue;
        phase_lists_[p][static_cast<std::size_t>(c.phase_index_[p])] = nullptr;
        c.phase_index_[p] = -1;
        phase_has_holes_[p] = true;
    }
    c.on_disable();
}

void Scene::refresh_active(GameObject& o) {
    bool should = o.in_scene_ && !o.destroy_pending_ && o.active_self_ &&
                  (!o.parent_ || o.parent_->active_in_hierarchy_);
    // No change here means none below either, as the children depend on their ancestors only
    // through this flag.
    if (should == o.active_in_hierarchy_) return;
    o.active_in_hierarchy_ = should;
    // Callbacks below may change this very object again; each step re-checks, and a nested
    // refresh has already handled what was done so far.
    if (should) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.destroy_pending_) continue;
            if (!c.awoken_) {
                // Set before the call, so that a nested refresh started by awake() does not call
                // it again.
                c.awoken_ = true;
                c.awake();
                if (!o.active_in_hierarchy_) return;
            }
            if (c.enabled_ && c.live_index_ < 0) {
                go_live(c);
                if (!o.active_in_hierarchy_) return;
            }
        }
    } else {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            // Done for disabled components too; go_dead by itself does not stop routines.
            engine_.routines().stop_all(c);
            if (c.live_index_ >= 0) {
                go_dead(c);
                if (o.active_in_hierarchy_) return;
            }
        }
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        refresh_active(*o.children_[i]);
        if (o.active_in_hierarchy_ != should) return;
    }
}

void Scene::component_added(Component& c) {
    GameObject& o = *c.owner_;
    if (!o.active_in_hierarchy_) return;
    c.awoken_ = true;
    c.awake();
    // awake() may have switched the object off, or toggled the component and so made it live
    // already, hence the checks.
    if (o.active_in_hierarchy_ && c.enabled_ && c.live_index_ < 0 && !c.destroy_pending_) go_live(c);
}

void Scene::component_enabled_changed(Component& c) {
    GameObject& o = *c.owner_;
    if (!o.active_in_hierarchy_ || !c.awoken_ || c.destroy_pending_) return;
    if (c.enabled_ && c.live_index_ < 0) go_live(c);
    else if (!c.enabled_ && c.live_index_ >= 0) go_dead(c);
}

void Scene::run_pending_starts() {
    // The size is read again each round, so a component queued by another's start() is started in
    // this same call.
    for (std::size_t i = 0; i < pending_start_.size(); ++i) {
        Component* c = pending_start_[i];
        if (!c) continue;
        c->start_queued_ = false;
        // Disabled again before its start: it is queued anew when next enabled.
        if (c->live_index_ < 0 || c->started_) continue;
        c->started_ = true;
        c->start();
    }
    pending_start_.clear();
}

void Scene::compact_live() {
    // A running pass counts on slots staying put, so gaps wait for a later call.
    if (iterating_ > 0) return;
    if (live_has_holes_) {
        std::size_t out = 0;
        for (Component* c : live_) {
            if (!c) continue;
            c->live_index_ = static_cast<std::int32_t>(out);
            // Works in place because out never passes the reading position: A, null, B becomes A,
            // B, and B's index goes from 2 to 1.
            live_[out++] = c;
        }
        live_.resize(out);
        live_has_holes_ = false;
    }
    for (int p = 0; p < 3; ++p) {
        if (!phase_has_holes_[p]) continue;
        auto& list = phase_lists_[p];
        std::size_t out = 0;
        for (Component* c : list) {
            if (!c) continue;
            c->phase_index_[p] = static_cast<std::int32_t>(out);
            list[out++] = c;
        }
        list.resize(out);
        phase_has_holes_[p] = false;
    }
}

template <class F>
void Scene::for_each_live(Phase phase, F&& call) {
    // Starts go before compacting, since a start() may disable components and leave new gaps.
    run_pending_starts();
    compact_live();
    ++iterating_;
    // Components that go live during this pass wait for the next one.
    const auto& list = phase_lists_[phase];
    std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_) call(*c);
    }
    --iterating_;
}

void Scene::fixed_update() {
    for_each_live(FixedPhase, [](Component& c) { c.fixed_update(); });
}

void Scene::update() {
    for_each_live(UpdatePhase, [](Component& c) { c.update(); });
}

void Scene::late_update() {
    for_each_live(LatePhase, [](Component& c) { c.late_update(); });
}

// Destruction ---------------------------------------------------------------------------------

void Scene::deactivate_subtree(GameObject& o) {
    // Only flags are set here, on the whole subtree before any callback, so that refresh_active
    // finds it inactive and the marked components cannot go live again.
    o.destroy_pending_ = true;
    GameObject::hierarchy_changed();
    for (auto& c : o.components_) c->destroy_pending_ = true;
    for (auto& child : o.children_) deactivate_subtree(*child);
}

void Scene::finish_subtree(GameObject& o) {
    for (std::size_t i = 0; i < o.children_.size(); ++i) finish_subtree(*o.children_[i]);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.awoken_) c.on_destroy();
        // After on_destroy, so that what the callback scheduled or started for this component is
        // dropped too.
        engine_.scheduler().cancel_all(c);
        engine_.routines().stop_all(c);
        // Nulled rather than erased, as run_pending_starts may be walking this list.
        if (c.start_queued_) std::replace(pending_start_.begin(), pending_start_.end(), &c, static_cast<Component*>(nullptr));
    }
}

void Scene::destroy_now(GameObject& o) {
    if (!o.alive()) return;
    deactivate_subtree(o);
    // Disable calls first (the tree goes inactive), then the destroy calls.
    if (o.active_in_hierarchy_) refresh_active(o);
    finish_subtree(o);
    // Keeps the object in memory until the function returns, so the loop below can still read its
    // parent and count.
    std::unique_ptr<GameObject> owned;
    if (o.parent_) {
        auto& siblings = o.parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == &o; });
        if (it != siblings.end()) {
            owned = std::move(*it);
            siblings.erase(it);
        }
        for (GameObject* p = o.parent_; p; p = p->parent_) p->subtree_listeners_ -= o.subtree_listeners_;
    } else {
        owned = take_root(o);
    }
    // owned goes out of scope here: the tree's memory and life tokens go with it.
}

void Scene::destroy_now(Component& c) {
    if (!c.alive()) return;
    c.destroy_pending_ = true;
    GameObject::hierarchy_changed();
    if (c.live_index_ >= 0) go_dead(c);
    if (c.awoken_) c.on_destroy();
    engine_.scheduler().cancel_all(c);
    engine_.routines().stop_all(c);
    if (c.start_queued_) std::replace(pending_start_.begin(), pending_start_.end(), &c, static_cast<Component*>(nullptr));
    if (c.wants_transform_events_) c.owner_->add_transform_listeners(-1);
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    // Frees c, so nothing may touch it after this.
    if (it != list.end()) list.erase(it);
}

}  // namespace sky
