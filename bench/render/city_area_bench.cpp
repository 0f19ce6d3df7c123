// A headless frame over a city of static blocks whose area grows x1, x4 and x16 around the
// view: the camera sees the same blocks in all three (its whole view, out to the corners of its
// far clip, lies inside the smallest city; the seen_ counters show it), so the frame should cost
// the same. The three cities step in turn, so drift in the machine's speed falls on all alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "bench/support/bench_engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"

namespace sky::bench {
namespace {

constexpr float spacing = 25;
constexpr float base_half = 500;  // the x1 city: 1 km square, 1,600 blocks

struct AreaCity {
    BenchEngine b;
    Transform* eye = nullptr;
    int blocks = 0;

    explicit AreaCity(int area) {
        Engine& e = *b.engine;
        RenderSystem::install(e);
        physics_world(e);
        const float half = base_half * std::sqrt(static_cast<float>(area));
        GameObject& city = e.create_object("City");
        for (float x = -half + spacing / 2; x < half; x += spacing)
            for (float z = -half + spacing / 2; z < half; z += spacing) {
                int i = static_cast<int>(x), j = static_cast<int>(z);
                float h = 8.0f + static_cast<float>(((i * 7 + j * 13) % 40 + 40) % 40);
                GameObject& o = e.create_object("Block", &city);
                o.transform().set_position({x, h / 2, z});
                o.transform().set_local_scale({16, h, 16});
                o.add_component<MeshRenderer>();
                o.add_component<BoxCollider>();
                ++blocks;
            }
        // A body flying over the middle, drawn where it interpolates to.
        GameObject& heli = e.create_object("Heli");
        heli.transform().set_position({0, 60, 0});
        heli.add_component<MeshRenderer>();
        heli.add_component<BoxCollider>().set_size({2, 2, 6});
        auto& rb = heli.add_component<Rigidbody>();
        rb.set_use_gravity(false);
        rb.set_interpolate(true);
        rb.set_velocity({5, 0, 0});
        GameObject& cam = e.create_object("Camera");
        cam.transform().set_position({0, 80, 0});
        cam.transform().set_euler_angles({20, 0, 0});
        auto& c = cam.add_component<Camera>();
        c.far_clip = 300;  // the view's far corners lie 430 m out, inside the smallest city's 500
        eye = &cam.transform();
        for (int i = 0; i < 5; ++i) e.frame(1.0 / 60.0);
    }
    void frame() {
        eye->rotate({0, 0.5f, 0}, true);  // the view turns, so what is seen changes
        b.engine->frame(1.0 / 60.0);
    }
    // Renderers seen in the latest pass.
    int seen() const {
        int n = 0;
        for (const Renderer* r : RenderSystem::of(*b.engine).renderers()) n += r->is_visible();
        return n;
    }
};

void BM_CityArea(benchmark::State& state) {
    AreaCity x1(1), x4(4), x16(16);
    AreaCity* cities[3] = {&x1, &x4, &x16};
    double us[3] = {0, 0, 0}, seen[3] = {0, 0, 0};
    for (auto _ : state)
        for (int k = 0; k < 3; ++k) {
            auto start = std::chrono::steady_clock::now();
            cities[k]->frame();
            us[k] += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
            seen[k] += cities[k]->seen();
            state.ResumeTiming();
        }
    double n = static_cast<double>(state.iterations());
    state.counters["us_x1"] = us[0] / n;
    state.counters["us_x4"] = us[1] / n;
    state.counters["us_x16"] = us[2] / n;
    state.counters["ratio_x16_to_x1"] = us[2] / us[0];
    state.counters["seen_x1"] = seen[0] / n;
    state.counters["seen_x4"] = seen[1] / n;
    state.counters["seen_x16"] = seen[2] / n;
    state.counters["blocks_x1"] = x1.blocks;
    state.counters["blocks_x16"] = x16.blocks;
}
BENCHMARK(BM_CityArea)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky::bench
