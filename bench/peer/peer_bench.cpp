// The peer workload: a ground slab, 50 x 50 static blocks, N props asleep and fully locked, one
// body held up by a force and turned by a torque every step, and one ray cast per step from it
// straight down. 50 steps a second, each step one engine frame; 3000 steps timed after the
// first. Every ray must hit and every prop must still be asleep at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/support/alloc_counter.inc"
#include "bench/support/bench_engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sky::bench {
namespace {

constexpr int timed_steps = 3000;
constexpr double step_seconds = 1.0 / 50.0;

GameObject& box(Engine& e, const char* name, const Vec3& centre, const Vec3& size) {
    GameObject& o = e.create_object(name);
    o.transform().set_position(centre);
    o.add_component<BoxCollider>().set_size(size);
    return o;
}

// The ground, the blocks and the props, asleep and locked.
std::vector<Rigidbody*> build(Engine& e, int props) {
    box(e, "Ground", {0, -1, 0}, {2000, 2, 2000});
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 50; ++j) {
            float h = 2.0f * static_cast<float>(5 + (7 * i + 13 * j) % 40);
            box(e, "Block", {-600 + 24.0f * i, h / 2, -600 + 24.0f * j}, {16, h, 16});
        }
    std::vector<Rigidbody*> sleepers;
    // 100 a row, 12 m apart, over as many rows as it takes (beyond the blocks' 1,200 m square
    // for the largest counts).
    for (int k = 0; k < props; ++k) {
        GameObject& p = box(e, "Prop", {-590 + 12.0f * (k % 100), 0.4f, -584 + 12.0f * (k / 100)}, Vec3(0.8f));
        auto& rb = p.add_component<Rigidbody>();
        rb.set_use_gravity(false);
        rb.set_constraints(RigidbodyConstraints::FreezeAll);
        rb.sleep();
        sleepers.push_back(&rb);
    }
    return sleepers;
}

void BM_Peer(benchmark::State& state) {
    const int props = static_cast<int>(state.range(0));
    BenchEngine b;
    Engine& e = *b.engine;
    PhysicsWorld& world = physics_world(e);
    std::vector<Rigidbody*> sleepers = build(e, props);
    GameObject& flyer = box(e, "Flyer", {0, 30, 0}, {2, 2, 6});
    auto& body = flyer.add_component<Rigidbody>();
    body.set_mass(100);
    body.set_drag(1);
    body.set_angular_drag(2);

    int rays = 0, hits = 0;
    auto step = [&] {
        // Forces wake the body every step, so it never sleeps.
        body.add_force({0, 975, 0});
        body.add_torque({0, 300, 0});
        ++rays;
        if (world.raycast(body.position(), {0, -1, 0}, 10000.0f)) ++hits;
        e.frame(step_seconds);
    };
    for (auto _ : state) {
        step();  // the first step builds the world; it is not timed
        const std::size_t allocs_before = allocation_count();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < timed_steps; ++i) step();
        double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(us / 1e6);
        state.counters["us_per_step"] = us / timed_steps;
        state.counters["allocs_per_step"] = static_cast<double>(allocation_count() - allocs_before) / timed_steps;
    }
    int awake = 0;
    for (Rigidbody* rb : sleepers) awake += rb->is_sleeping() ? 0 : 1;
    state.counters["props"] = props;
    state.counters["fixed_steps"] = static_cast<double>(e.time().fixed_step_count());
    if (hits != rays) state.SkipWithError("a ray missed");
    if (awake) state.SkipWithError("a prop woke up");
}
BENCHMARK(BM_Peer)->Arg(0)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky::bench

namespace sky::bench {
namespace {

// Loading: the same world made, and its first step (which puts every prop to rest), timed.
void BM_PeerLoad(benchmark::State& state) {
    const int props = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BenchEngine b;
        Engine& e = *b.engine;
        physics_world(e);
        auto start = std::chrono::steady_clock::now();
        std::vector<Rigidbody*> sleepers = build(e, props);
        e.frame(step_seconds);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        int awake = 0;
        for (Rigidbody* rb : sleepers) awake += rb->is_sleeping() ? 0 : 1;
        if (awake) state.SkipWithError("a prop did not settle");
    }
    state.counters["props"] = props;
}
BENCHMARK(BM_PeerLoad)->Arg(20000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky::bench
