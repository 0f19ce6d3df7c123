/*
 * Drives the rendered frame and decides when objects enter the scene, wake and leave it. frame()
 * takes the systems, the scene, the scheduler and the routines through a fixed order, then carries
 * out the destroys and the scene load asked for meanwhile. New trees pass through adopt, which
 * links them without waking them; its callers then use refresh_active, once the pose and
 * neighbours are settled. Deferred destroys gather in the pending lists until flush_destroys, so
 * destroy itself takes nothing apart while updates are running.
 */
#include "engine/engine.h"

#include "engine/content/content_library.h"
#include "engine/core/clone.h"
#include "engine/core/log.h"
#include "engine/i18n/messages.h"
#include "engine/services/data_paths.h"
#include "engine/services/device.h"
#include "engine/services/random.h"
#include "engine/services/store.h"

namespace sky {

// The paths come first because the log file and the store take their locations from them. The
// content library and the scene receive this engine, so they are made once the store, random,
// messages and device accessors have something to return.
Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    paths_ = std::make_unique<DataPaths>(DataPaths::resolve(config_.data_root));
    paths_->create();
    if (config_.write_log_file) Log::set_file(paths_->log_file);
    store_ = std::make_unique<Store>(paths_->store_file);
    random_ = std::make_unique<Random>(config_.seed);
    messages_ = std::make_unique<Messages>();
    device_ = std::make_unique<Device>();
    content_ = std::make_unique<ContentLibrary>(*this, config_.asset_root);
    scene_ = std::make_unique<Scene>(*this);
    // The lambdas hold this, which stays right because an Engine can be neither copied nor moved.
    routines_.set_clock([this] { return clock_.frame_time(); }, [this] { return clock_.frame_count(); });
    // Room for a busy frame's destroys (a missile and what it hit), grown by none in play.
    for (auto* list : {&pending_object_destroys_, &destroying_objects_}) list->reserve(64);
    for (auto* list : {&pending_component_destroys_, &destroying_components_}) list->reserve(64);
}

Engine::~Engine() {
    // Everything gets its disable and destroy calls while the systems still exist.
    while (!scene_->roots().empty()) destroy_immediate(*scene_->roots().back());
    // The store is closed after the scene, the systems and the content are gone, so their teardown
    // can still use it. found_systems_ holds raw pointers to the systems and is emptied before
    // they are deleted.
    scene_.reset();
    found_systems_.clear();
    systems_.clear();
    content_.reset();
    store_->close();
    if (config_.write_log_file) Log::set_file({});
}

// References taken from store() before the swap still point at the old store, which now lives only
// as long as the returned pointer.
std::unique_ptr<Store> Engine::replace_store(std::unique_ptr<Store> store) {
    std::swap(store_, store);
    return store;
}

void Engine::frame(double real_seconds) {
    int steps = clock_.begin_frame(real_seconds);
    overlay_.clear();
    // Looping by index survives a system being added during a phase: the vector may move its
    // storage, which would break an iterator, and the newcomer is still reached in the same loop.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->input_phase();
    settle_input_device();
    pointers_.clear();  // the input phase has handed every pointer event on
    run_fixed_steps(steps);
    scene_->update();
    scheduler_.fire_due(clock_.frame_time(), clock_.frame_count());
    routines_.resume_due();
    scene_->late_update();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->visibility_phase();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->draw_phase();
    routines_.resume_end_of_frame();
    flush_destroys();
    if (pending_scene_) {
        // The request is moved out and reset before loading, so a load_scene call made while the
        // new objects wake is kept for the end of the next frame.
        std::filesystem::path file = std::move(*pending_scene_);
        pending_scene_.reset();
        load_scene_now(file);
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->frame_end();
    keyboard_.end_frame();
    gamepad_.end_frame();
}

// The controller's B and Back are the back key, wherever a screen asks for it. A key, a mouse
// button or a finger hands the game back from the controller to the keyboard and pointer.
void Engine::settle_input_device() {
    // Tested before the controller presses back below, so that press is not taken here for the
    // player's keyboard.
    if (keyboard_.any_went_down()) gamepad_.set_in_use(false);
    for (const PointerEvent& e : pointers_.events())
        if (e.type == PointerEvent::Type::Down && e.id < Gamepad::pointer_base) gamepad_.set_in_use(false);
    constexpr const char* back = "AC Back";
    const bool pad_back = gamepad_.held("b") || gamepad_.held("back");
    // A tap already over by now still presses back, and a later frame releases it. pad_holds_back_
    // limits that release to a press made here; with B and Back both down, letting go of one keeps
    // the key held.
    if (gamepad_.went_down("b") || gamepad_.went_down("back")) {
        keyboard_.press(back);
        pad_holds_back_ = true;
    } else if (pad_holds_back_ && !pad_back) {
        keyboard_.release(back);
        pad_holds_back_ = false;
    }
}

// With 0 steps nothing runs here. With 3, the scene's fixed updates and the systems' physics steps
// alternate three times, with the same dt.
void Engine::run_fixed_steps(int steps) {
    float dt = clock_.fixed_delta_time();
    for (int s = 0; s < steps; ++s) {
        clock_.begin_fixed_step();
        scene_->fixed_update();
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->physics_step(dt);
        clock_.end_fixed_step();
    }
}

// Takes ownership and links the tree under parent, or at the top when parent is null. The
// transform is marked dirty because its world placement depends on the parent chain, and the
// tree's listener count is added to the ancestors' totals. Under a parent outside the scene the
// tree stays outside too.
GameObject& Engine::adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
    GameObject& ref = *object;
    ref.transform_.mark_dirty();
    GameObject::hierarchy_changed();
    if (parent) {
        object->parent_ = parent;
        for (GameObject* p = parent; p; p = p->parent_) p->subtree_listeners_ += ref.subtree_listeners_;
        parent->children_.push_back(std::move(object));
        if (parent->in_scene_) scene_->mark_in_scene(ref);
    } else {
        scene_->mark_in_scene(ref);
        scene_->add_root(std::move(object));
    }
    return ref;
}

GameObject& Engine::create_object(std::string name, GameObject* parent, bool active) {
    std::unique_ptr<GameObject> o(new GameObject(*this, std::move(name)));
    // Set before the object can wake, so one created inactive is already inactive when
    // refresh_active looks at it.
    o->active_self_ = active;
    GameObject& ref = adopt(std::move(o), parent);
    if (ref.in_scene_) scene_->refresh_active(ref);
    return ref;
}

std::unique_ptr<GameObject> Engine::create_detached(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
}

GameObject& Engine::instantiate(const GameObject& original, GameObject* parent) {
    std::unique_ptr<GameObject> copy = clone_tree(*this, original);
    ++copies_made_;
    copy->name_ += "(Clone)";
    // A parent outside the scene is ignored and the copy goes to the top, so it is always in the
    // scene when refresh_active runs.
    GameObject& ref = adopt(std::move(copy), parent && parent->in_scene_ ? parent : nullptr);
    scene_->refresh_active(ref);
    return ref;
}

GameObject& Engine::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
    std::unique_ptr<GameObject> copy = clone_tree(*this, original);
    ++copies_made_;
    copy->name_ += "(Clone)";
    // Adoption comes before the pose: position and rotation are in world space, and the local
    // values that give them depend on the parent.
    GameObject& ref = adopt(std::move(copy), parent && parent->in_scene_ ? parent : nullptr);
    // Placed before it wakes, so its components see their final pose.
    ref.transform_.set_world_pose_silently(position, rotation);
    scene_->refresh_active(ref);
    return ref;
}

void Engine::destroy(GameObject& object) {
    if (!object.in_scene_) {
        Log::error("'" + object.name() + "' is not in the scene; templates are not destroyed");
        return;
    }
    // The flag keeps an object from being queued twice, however often it is asked for in a frame.
    if (object.destroy_pending_) return;
    object.destroy_pending_ = true;
    GameObject::hierarchy_changed();
    pending_object_destroys_.emplace_back(&object);
}

void Engine::destroy(Component& component) {
    if (component.destroy_pending_) return;
    component.destroy_pending_ = true;
    GameObject::hierarchy_changed();
    pending_component_destroys_.emplace_back(&component);
}

void Engine::destroy_immediate(GameObject& object) {
    if (object.in_scene_) scene_->destroy_now(object);
}

// Works in rounds, components before objects. If destroying A asks for B, the swap has left B in
// the pending list, not the one being walked, and the outer loop takes it next round. The null
// checks pass over entries whose target is already gone.
void Engine::flush_destroys() {
    // Destroy calls may ask for more destroys; those happen in this same pass.
    while (!pending_component_destroys_.empty() || !pending_object_destroys_.empty()) {
        // The lists trade buffers with scratch ones, so destroying in play allocates nothing.
        destroying_components_.swap(pending_component_destroys_);
        for (auto& c : destroying_components_)
            if (Component* p = c.get()) scene_->destroy_now(*p);
        destroying_components_.clear();
        destroying_objects_.swap(pending_object_destroys_);
        for (auto& o : destroying_objects_)
            if (GameObject* p = o.get()) scene_->destroy_now(*p);
        destroying_objects_.clear();
    }
}

// Only the last request in a frame counts, since a later one overwrites it.
void Engine::load_scene(std::filesystem::path file) { pending_scene_ = std::move(file); }

void Engine::clear_scene() {
    // Collected first, because destroying a root changes the list being walked. Only roots are
    // asked whether they stay; children share their root's fate.
    std::vector<GameObject*> doomed;
    for (const auto& r : scene_->roots())
        if (!r->keep_across_loads()) doomed.push_back(r.get());
    for (GameObject* o : doomed) scene_->destroy_now(*o);
}

bool Engine::load_scene_now(const std::filesystem::path& file) {
    // The new roots are loaded outside the scene before anything is cleared, so a ContentError
    // leaves the running scene untouched.
    std::vector<std::unique_ptr<GameObject>> roots;
    try {
        roots = content_->load_scene(file);
    } catch (const ContentError& e) {
        Log::error(e.what());
        return false;
    }
    clear_scene();
    // Every object is in place before the first one wakes, so awake calls can find the others.
    std::vector<GameObject*> added;
    for (auto& r : roots) added.push_back(&adopt(std::move(r), nullptr));
    for (GameObject* r : added) scene_->refresh_active(*r);
    return true;
}

}  // namespace sky
