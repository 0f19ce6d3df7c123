#pragma once
// The engine: one live scene, the clocks, scheduled calls and routines, the services, and the
// systems (physics, drawing, sound, UI) that plug into the frame. One call to frame() runs one
// rendered frame in this order:
//   1. input; 2. fixed steps (fixed updates, then each system's physics step); 3. frame updates;
//   4. due scheduled calls and routines; 5. late updates; 6. visibility; 7. drawing;
//   8. end-of-frame routines, then deferred destroys and a requested scene load.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/input/gamepad.h"
#include "engine/input/keyboard.h"
#include "engine/input/pointer_queue.h"
#include "engine/render/overlay.h"
#include "engine/time/clock.h"
#include "engine/time/routine_runner.h"
#include "engine/time/scheduler.h"

namespace sky {

class ContentLibrary;
class Device;
class Random;
class Messages;
class Store;
struct DataPaths;

// A piece of the engine that takes part in the frame (physics, drawing, sound, UI events).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void input_phase() {}
    virtual void physics_step(float dt) {}
    virtual void visibility_phase() {}
    virtual void draw_phase() {}
    virtual void frame_end() {}
};

struct EngineConfig {
    std::optional<std::filesystem::path> data_root;  // unset: the user's data folder
    std::filesystem::path asset_root;                 // where scenes and templates are found
    std::uint64_t seed = 1;
    bool write_log_file = true;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void frame(double real_seconds);

    Scene& scene() { return *scene_; }
    Clock& time() { return clock_; }
    const Clock& time() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    RoutineRunner& routines() { return routines_; }
    Keyboard& keyboard() { return keyboard_; }
    Gamepad& gamepad() { return gamepad_; }
    PointerQueue& pointers() { return pointers_; }
    Overlay& overlay() { return overlay_; }
    Layers& layers() { return layers_; }
    Store& store() { return *store_; }
    // Puts another store in the running store's place and hands the old one back (open).
    std::unique_ptr<Store> replace_store(std::unique_ptr<Store> store);
    Random& random() { return *random_; }
    // The texts the player reads, in the language chosen (English until the app picks one).
    Messages& messages() { return *messages_; }
    Device& device() { return *device_; }
    ContentLibrary& content() { return *content_; }
    const DataPaths& paths() const { return *paths_; }
    const EngineConfig& config() const { return config_; }

    // Objects. A new object goes under parent (or the top of the scene) and is active.
    GameObject& create_object(std::string name, GameObject* parent = nullptr, bool active = true);
    // An object tree held outside the scene: a template. It gets no engine calls.
    std::unique_ptr<GameObject> create_detached(std::string name);
    // Copies an object tree (a template or a live object) into the scene under parent.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    // How many trees instantiate has copied so far (benchmarks tell copying frames apart).
    std::uint64_t copies_made() const { return copies_made_; }
    // Deferred to the end of the frame.
    void destroy(GameObject& object);
    void destroy(Component& component);
    void destroy(GameObject* object) {
        if (object) destroy(*object);
    }
    // At once: for teardown and scene replacement, never from inside a callback on the same tree.
    void destroy_immediate(GameObject& object);

    GameObject* find(std::string_view path) const { return scene_->find(path); }

    // Replaces the scene at the end of this frame; objects kept across loads stay.
    void load_scene(std::filesystem::path file);
    // Replaces it now (start-up, tests). False, with the reason logged, when the file fails to load.
    bool load_scene_now(const std::filesystem::path& file);
    // Every object not kept across loads is destroyed.
    void clear_scene();

    template <class T, class... A>
    T& add_system(A&&... args) {
        auto sys = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *sys;
        systems_.push_back(std::move(sys));
        found_systems_.clear();
        return ref;
    }
    // The first system of type T (or derived from it), or null. HUD hints, shortcuts and axes ask
    // every frame, so each type's answer is kept until a system is added.
    template <class T>
    T* system() const {
        const void* type = &system_type_tag<T>;
        for (const FoundSystem& f : found_systems_)
            if (f.type == type) return static_cast<T*>(f.system);
        T* found = nullptr;
        for (const auto& s : systems_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        found_systems_.push_back({type, found});
        return found;
    }

private:
    GameObject& adopt(std::unique_ptr<GameObject> object, GameObject* parent);
    void run_fixed_steps(int steps);
    void settle_input_device();
    void flush_destroys();

    EngineConfig config_;
    std::uint64_t copies_made_ = 0;
    std::unique_ptr<DataPaths> paths_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Messages> messages_;
    std::unique_ptr<Device> device_;
    Clock clock_;
    Scheduler scheduler_;
    RoutineRunner routines_;
    Keyboard keyboard_;
    Gamepad gamepad_;
    bool pad_holds_back_ = false;  // the back key is down for the controller
    PointerQueue pointers_;
    Overlay overlay_;
    Layers layers_;
    std::unique_ptr<ContentLibrary> content_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    template <class T>
    static constexpr char system_type_tag = 0;  // its address names T
    struct FoundSystem {
        const void* type;
        void* system;  // a T*, or null when there is none
    };
    mutable std::vector<FoundSystem> found_systems_;
    std::unique_ptr<Scene> scene_;
    std::vector<Ref<GameObject>> pending_object_destroys_;
    std::vector<Ref<Component>> pending_component_destroys_;
    std::vector<Ref<GameObject>> destroying_objects_;  // the pass under way
    std::vector<Ref<Component>> destroying_components_;
    std::optional<std::filesystem::path> pending_scene_;
};

}  // namespace sky
