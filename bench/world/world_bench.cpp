// What the city's loose props cost: one fixed step of a city with every prop present and
// untouched, against the same city without them, with the props off screen and on screen.
// The props and water are the committed scene fragment, spliced into the game scene when there
// is one, else into a stand-in city built here (ground, blocks of buildings, a helicopter
// circling over it).
// Also: the water's per-frame work allocates nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/support/alloc_counter.inc"
#include "bench/support/scratch_folder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/type_builder.h"
#include "engine/reflect/type_info.h"
#include "engine/render/camera.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/time/clock.h"
#include "world/moving_water_singleton.h"
#include "world/unfreeze_manager.h"

namespace sky::bench {

// Holds a body up and pulls it round a circle over the city, turning as it goes: forces every
// step, as the flight model gives them.
class BenchCircling : public Component {
    SKY_COMPONENT(BenchCircling)
public:
    void fixed_update() override {
        if (!body) body = game_object().get_component<Rigidbody>();
        float m = body->mass();
        Vec3 off = body->position() - Vec3(0, 60, 0);
        body->add_force(Vec3(0, m * 9.81f, 0) - off * (0.02f * m));
        body->add_relative_torque(Vec3(0, 0.2f * m, 0));
    }
    Rigidbody* body = nullptr;
};
SKY_REGISTER_COMPONENT(BenchCircling)

namespace {

const std::filesystem::path assets = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

GameObject& block(Engine& e, const Vec3& position, const Vec3& size) {
    GameObject& o = e.create_object("Building");
    o.transform().set_position(position);
    o.transform().set_local_scale(size);
    o.add_component<MeshRenderer>().set_mesh(PrimitiveMesh::Box);
    o.add_component<BoxCollider>();
    return o;
}

enum class View { off_screen, on_screen };

// The game scene when there is one (assets/scenes/game.json, or the file named by
// SKYHAUL_BENCH_GAME_SCENE, whose asset folder must also hold the world templates); else, or
// with SKYHAUL_BENCH_GAME_SCENE=none, a stand-in city built here.
std::filesystem::path game_scene() {
    if (const char* env = std::getenv("SKYHAUL_BENCH_GAME_SCENE"))
        return std::string(env) == "none" ? std::filesystem::path() : std::filesystem::path(env);
    std::error_code ec;
    if (std::filesystem::exists(assets / "scenes/game.json", ec)) return assets / "scenes/game.json";
    return {};
}

struct City {
    ScratchFolder root{"world"};
    std::unique_ptr<Engine> engine;
    int props = 0;
    bool real = false;

    City(bool with_props, View view) {
        std::filesystem::path game = game_scene();
        real = !game.empty();
        std::filesystem::path asset_root = real ? game.parent_path().parent_path() : assets;
        Log::set_console(false);
        engine = std::make_unique<Engine>(
            EngineConfig{.data_root = root.path, .asset_root = asset_root, .write_log_file = false});
        RenderSystem::install(*engine);
        physics_world(*engine);

        // The fragment spliced in as the game scene takes it; without the props, only its water.
        nlohmann::json scene = real ? nlohmann::json::parse(read_text(game)) : nlohmann::json{{"objects", nlohmann::json::array()}};
        nlohmann::json fragment = nlohmann::json::parse(read_text(assets / "scenes/fragments/world_props.json"));
        for (auto& o : fragment)
            if (with_props || o["name"] != "Props") scene["objects"].push_back(o);
        scene["layers"]["8"] = "SmallProps";
        std::filesystem::create_directories(root.path);
        std::ofstream(root.path / "scene.json") << scene.dump();
        {
            LogCapture log;
            if (!engine->load_scene_now(root.path / "scene.json"))
                throw std::runtime_error("the scene did not load: " + (log.lines().empty() ? "" : log.lines().back().text));
        }

        if (real) {
            // Free flight in the game's own helicopter, parked at its spawn with the flight
            // model running.
            GameObject* controller = engine->find("/GameController");
            if (!controller || !call_method(*controller->get_component(*TypeRegistry::instance().find("canvas_handler")), "Play"))
                throw std::runtime_error("the game scene has no controller to start a flight");
            frames(250);
            bool flying = false;
            std::function<void(const GameObject&)> find = [&](const GameObject& o) {
                if (o.compare_tag("Player") && o.get_component<Rigidbody>()) flying = true;
                for (std::size_t i = 0; i < o.child_count(); ++i) find(*o.child(i));
            };
            for (const auto& top : engine->scene().roots()) find(*top);
            if (!flying) throw std::runtime_error("no helicopter after Play");
        } else {
            build_stand_in();
        }

        // Seen once from high over the middle, so every prop has been drawn and made
        // collidable; off screen, only that camera is left, and it turns to the sky.
        GameObject& eye = engine->create_object("Eye");
        eye.transform().set_position({0, 900, 0});
        eye.transform().set_euler_angles({90, 0, 0});
        auto& cam = eye.add_component<Camera>();
        cam.far_clip = 2000;
        cam.field_of_view = 90;
        if (auto* manager = world::UnfreezeManager::Instance.get(); manager && with_props) {
            manager->ShowAllPhysicalObjects();
            props = static_cast<int>(manager->UnfreezeRigidbodies.size());
        }
        frames(5);
        if (view == View::off_screen) {
            std::vector<Camera*> others = RenderSystem::of(*engine).cameras();
            for (Camera* c : others)
                if (c != &cam) c->set_enabled(false);
            eye.transform().set_euler_angles({-90, 0, 0});
        }
        frames(100);  // settled; sleepers parked
    }
    // A ground slab, four buildings with a roof on each of the 100 blocks, and a helicopter
    // circling over them.
    void build_stand_in() {
        GameObject& ground = engine->create_object("Ground");
        ground.transform().set_position({0, -0.5f, 0});
        ground.add_component<BoxCollider>().set_size({4800, 1, 4800});
        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 10; ++i) {
                float cx = -540 + i * 120.0f, cz = -540 + j * 120.0f;
                for (int q = 0; q < 4; ++q) {
                    float h = 12.0f + static_cast<float>((i * 7 + j * 13 + q * 5) % 50);
                    Vec3 at(cx + (q % 2 ? 23.0f : -23.0f), h / 2, cz + (q / 2 ? 23.0f : -23.0f));
                    block(*engine, at, {30, h, 30});
                    block(*engine, at + Vec3(0, h / 2 + 0.35f, 0), {30.6f, 0.7f, 30.6f});
                }
            }
        GameObject& heli = engine->create_object("Helicopter");
        heli.set_tag("Player");
        heli.transform().set_position({0, 60, 300});
        heli.add_component<MeshRenderer>();
        heli.add_component<BoxCollider>().set_size({2, 1.5f, 5});
        auto& rb = heli.add_component<Rigidbody>();
        rb.set_mass(1000);
        rb.set_interpolate(true);
        rb.set_velocity({25, 0, 0});
        heli.add_component<BenchCircling>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(Clock::fixed_step);
    }
    // One fixed step as the engine runs it: fixed updates, then the physics step with its
    // collision callbacks.
    void fixed_step() {
        Clock& clock = engine->time();
        clock.begin_fixed_step();
        engine->scene().fixed_update();
        physics_world(*engine).physics_step(clock.fixed_delta_time());
        clock.end_fixed_step();
    }
};

using Seconds = std::chrono::duration<double>;

// The two cities step in turn, so drift in the machine's speed falls on both alike.
template <class Step>
void compare(benchmark::State& state, View view, Step step, const char* what) {
    City without(false, view), with(true, view);
    Seconds t_without{0}, t_with{0};
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        step(without);
        auto b = std::chrono::steady_clock::now();
        step(with);
        auto c = std::chrono::steady_clock::now();
        t_without += b - a;
        t_with += c - b;
        state.SetIterationTime(Seconds(c - b).count());
    }
    double n = static_cast<double>(state.iterations());
    state.counters["us_without_props"] = t_without.count() / n * 1e6;
    state.counters["us_with_props"] = t_with.count() / n * 1e6;
    state.counters["ratio"] = t_with.count() / t_without.count();
    state.counters["props"] = with.props;
    state.SetLabel(std::string(what) + (view == View::off_screen ? ", props off screen" : ", props on screen") +
                   (with.real ? ", game scene" : ", stand-in city"));
}

void BM_PropsFixedStep(benchmark::State& state) {
    compare(state, static_cast<View>(state.range(0)), [](City& c) { c.fixed_step(); }, "fixed step");
}
BENCHMARK(BM_PropsFixedStep)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The simulation alone, without the walk over live components that the fixed updates make.
void BM_PropsPhysicsStep(benchmark::State& state) {
    compare(state, static_cast<View>(state.range(0)),
            [](City& c) { physics_world(*c.engine).physics_step(static_cast<float>(Clock::fixed_step)); },
            "physics step");
}
BENCHMARK(BM_PropsPhysicsStep)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The whole headless frame of one fixed step, which adds the visibility pass over the props'
// renderers.
void BM_PropsFrame(benchmark::State& state) {
    compare(state, static_cast<View>(state.range(0)), [](City& c) { c.frames(1); }, "whole frame");
}
BENCHMARK(BM_PropsFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The water's frame work: a surface's update allocates nothing.
void BM_WaterUpdate(benchmark::State& state) {
    ScratchFolder root("water");
    Log::set_console(false);
    {
        Engine engine(EngineConfig{.data_root = root.path, .asset_root = assets, .write_log_file = false});
        world::MovingWaterSingleton::playing = true;
        std::vector<world::MovingWaterSingleton*> surfaces;
        for (int i = 0; i < 100; ++i) {
            auto& w = engine.create_object("Water").add_component<world::MovingWaterSingleton>();
            w.m_SelfMaterial.set_key("materials/water_surface.json");
            w.m_ChangeTransparency = i % 2 == 0;
            surfaces.push_back(&w);
        }
        engine.frame(Clock::fixed_step);  // started: materials resolved
        std::size_t before = allocation_count();
        for (auto _ : state)
            for (world::MovingWaterSingleton* w : surfaces) w->update();
        state.counters["allocs_per_update"] = static_cast<double>(allocation_count() - before) /
                                              (static_cast<double>(state.iterations()) * 100.0);
        state.SetItemsProcessed(state.iterations() * 100);
        benchmark::DoNotOptimize(MaterialLibrary::of(engine).find("materials/water_surface.json")->main_texture_offset());
    }
}
BENCHMARK(BM_WaterUpdate);

}  // namespace
}  // namespace sky::bench
