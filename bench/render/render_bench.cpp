// Frames per second drawn offscreen at 1280 x 720 on this machine (the test card, 2,000 lit
// boxes, 2,000 colliding particles), the cost of a step with 2,000 colliding particles, and
// heap allocations per steady frame.
#include <benchmark/benchmark.h>


#include <filesystem>
#include <memory>
#include <string>

#include "app/asset_paths.h"
#include "bench/support/alloc_counter.inc"
#include "bench/support/scratch_folder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/input/axes.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"

namespace sky::bench {
namespace {

// Each benchmark here builds its own engine, fills it with a scene, runs some untimed frames to
// settle it and then times whole engine frames. Every frame is given a constant time step, so the
// simulated time per frame does not depend on how fast the machine is. A set-up that fails leaves
// the engine null; ready turns that into a skipped run, and the benchmark must return before it
// touches the engine. Heap allocations are counted as a difference around the timed loop, which
// keeps set-up and warm-up out of them.
constexpr double frame_seconds = 1.0 / 60.0;

// An engine set up as the app sets it up, drawing offscreen (or nothing, when headless).
struct BenchEngine {
    ScratchFolder root{"render"};
    // Members are destroyed in reverse order, so the engine goes while this pointer still holds
    // the window it was attached to.
    std::shared_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    std::string error;

    explicit BenchEngine(bool draw) {
        Log::set_console(false);
        if (draw) {
            WindowConfig config;
            config.offscreen = true;
            window = Window::open(config, error);
            // Leaves engine null, which is the sign of failure that ready looks for; error already
            // holds the reason.
            if (!window) return;
        }
        EngineConfig config{.data_root = root.path, .write_log_file = false};
        // Finding no assets is not an error here: asset_root keeps its default, and the benchmarks
        // that build their objects in code load no scene.
        if (auto assets = app::find_assets()) config.asset_root = *assets;
        engine = std::make_unique<Engine>(config);
        if (window) window->attach(*engine);
        input_axes(*engine);
        ui_system(*engine);
        physics_world(*engine);
        ParticleWorld::install(*engine);
        RenderSystem& rs = RenderSystem::install(*engine);
        // Dropping the engine makes a GL failure look the same to ready as a window that did not
        // open. A headless run has no window and skips this step.
        if (window && !rs.use_gl(window, error)) engine.reset();
    }
    bool ready(benchmark::State& state) {
        if (engine) return true;
        state.SkipWithError(("no offscreen GL: " + error).c_str());
        return false;
    }
};

// Runs frames under the timer and reports frames per second and allocations per frame.
void run_frames(benchmark::State& state, Engine& engine) {
    std::size_t allocs_before = allocation_count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.frame(frame_seconds);
        ++frames;
    }
    // Taken before the counters are filled in, since adding entries to that map allocates too.
    std::size_t allocs = allocation_count() - allocs_before;
    // A rate counter is divided by the elapsed time: 600 frames in 3 seconds report as 200.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}

void BM_TestCard(benchmark::State& state) {
    BenchEngine b(true);
    if (!b.ready(state)) return;
    if (!b.engine->load_scene_now("scenes/test_card.json")) {
        state.SkipWithError("the test card does not load");
        return;
    }
    // 240 frames of 1/60 s are 4 simulated seconds.
    for (int i = 0; i < 240; ++i) b.engine->frame(frame_seconds);  // the spray reaches its steady state
    run_frames(state, *b.engine);
    // A sample after the last timed frame, not an average. The scene has to keep a root object
    // called Spray that carries a ParticleSystem, as both lookups are used directly.
    auto* ps = b.engine->find("/Spray")->get_component<ParticleSystem>();
    state.counters["particles"] = ps->particle_count();
}
// Real time, not CPU time, sets the length of the run and the fps, so time spent waiting for
// drawing counts.
BENCHMARK(BM_TestCard)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

void add_boxes(Engine& engine, int n) {
    GameObject& cam = engine.create_object("Camera");
    cam.transform().set_position({0, 30, -45});
    cam.transform().set_euler_angles({30, 0, 0});
    cam.add_component<Camera>();
    engine.create_object("Sun").add_component<DirectionalLight>();
    engine.find("/Sun")->transform().set_euler_angles({50, -30, 0});
    auto material = MaterialLibrary::of(engine).create("box");
    material->set_color({0.8f, 0.5f, 0.3f, 1});
    const int side = 50;
    for (int i = 0; i < n; ++i) {
        GameObject& o = engine.create_object("Box" + std::to_string(i));
        // Rows of 50 along x, worked out in whole numbers before the cast: box 0 stands at x =
        // -37.5, box 49 at x = 36, and box 50 starts the next row at z = 1.5. 2,000 boxes make 40
        // rows, the last at z = 58.5.
        o.transform().set_position({static_cast<float>(i % side - side / 2) * 1.5f, 0.5f,
                                    static_cast<float>(i / side) * 1.5f});
        // 7 and 90 share no factor, so the yaw takes all 90 whole degrees from 0 to 89 before it
        // repeats; box 13 gets 91 % 90 = 1.
        o.transform().set_euler_angles({0, static_cast<float>(i * 7 % 90), 0});
        o.add_component<MeshRenderer>().set_material(material);
    }
}

void BM_Boxes2000(benchmark::State& state) {
    BenchEngine b(state.range(0) != 0);
    if (!b.ready(state)) return;
    add_boxes(*b.engine, 2000);
    for (int i = 0; i < 10; ++i) b.engine->frame(frame_seconds);
    // Counted after the warm-up because visibility comes from frames already run. Camera and boxes
    // stay still, so the count holds for the timed frames as well.
    int seen = 0;
    for (const Renderer* r : RenderSystem::of(*b.engine).renderers()) seen += r->is_visible();
    run_frames(state, *b.engine);
    state.counters["visible"] = seen;
}
// 1: drawn offscreen; 0: headless (visibility and the rest of the frame, no drawing).
BENCHMARK(BM_Boxes2000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

// 2,000 live particles bouncing around a closed box room, every one swept every step.
ParticleSystem& particle_room(Engine& engine) {
    auto wall = [&](const char* name, Vec3 at, Vec3 size) {
        GameObject& o = engine.create_object(name);
        o.transform().set_position(at);
        o.add_component<BoxCollider>().set_size(size);
    };
    // Each slab is 0.2 thick and centred 0.1 outside the room, so the inner faces lie at exactly y
    // = 0 and 10, and x and z = -10 and 10.
    wall("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    wall("Roof", {0, 10.1f, 0}, {20, 0.2f, 20});
    wall("Left", {-10.1f, 5, 0}, {0.2f, 10, 20});
    wall("Right", {10.1f, 5, 0}, {0.2f, 10, 20});
    wall("Back", {0, 5, -10.1f}, {20, 10, 0.2f});
    wall("Front", {0, 5, 10.1f}, {20, 10, 0.2f});
    GameObject& cam = engine.create_object("Camera");
    // Half a unit inside the back wall's inner face, so the camera looks along the room from
    // within.
    cam.transform().set_position({0, 5, -9.5f});
    cam.add_component<Camera>().field_of_view = 90;
    GameObject& o = engine.create_object("Spray");
    o.transform().set_position({0, 5, 0});
    auto& ps = o.add_component<ParticleSystem>();
    ps.shape = ParticleShape::Sphere;
    ps.shape_radius = 0.5f;
    ps.start_speed = 6;
    ps.start_size = 0.15f;
    // At 0.02 s a frame a particle expires after 50,000 frames. A run has to stay below that,
    // warm-up included, or the final count drops.
    ps.start_lifetime = 1000;
    ps.gravity_modifier = 0.5f;
    ps.collision = true;
    ps.collision_kills = false;
    ps.bounce = 0.9f;
    // The cap equals the single burst emitted later, and the zero rate below adds nothing, so a
    // lost particle is never replaced and shows in the count.
    ps.max_particles = 2000;
    ps.rate_over_time = 0;
    return ps;
}

void BM_CollidingParticles2000(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    BenchEngine b(draw);
    if (!b.ready(state)) return;
    ParticleSystem& ps = particle_room(*b.engine);
    b.engine->frame(0.02);  // walls join the world
    ps.emit(2000);
    // One simulated second, in which the burst spreads out from its small sphere at speed 6; the
    // floor is 5 units below the centre.
    for (int i = 0; i < 50; ++i) b.engine->frame(0.02);
    // One fixed step per frame, so the time per iteration is the cost of one step (and of
    // drawing, when drawn).
    std::size_t allocs_before = allocation_count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        b.engine->frame(0.02);
        ++frames;
    }
    state.counters[draw ? "fps" : "steps_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = static_cast<double>(allocation_count() - allocs_before) / static_cast<double>(frames);
    state.counters["particles"] = ps.particle_count();
    // Lifetime, rate and cap together hold the number at 2,000, so any other value means the timed
    // work was not the intended load and the result is rejected.
    if (ps.particle_count() != 2000) state.SkipWithError("particles escaped the room");
}
// 1: drawn offscreen; 0: the step alone, headless.
BENCHMARK(BM_CollidingParticles2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

}  // namespace
}  // namespace sky::bench
