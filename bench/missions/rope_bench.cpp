// Cost of one fixed step of the spring rope (two acceleration passes over seven sections, the
// stretch limits twice) and of its per-frame work (drawing, the length line, the hook), with
// the heap allocations of each.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/support/alloc_counter.inc"
#include "bench/support/bench_engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "missions/rope_controller_realistic.h"

namespace sky::bench {
namespace {

using missions::RopeControllerRealistic;

struct RopeRig {
    BenchEngine b;
    GameObject* top;
    RopeControllerRealistic* rope;
    RopeRig() {
        Engine& e = *b.engine;
        top = &e.create_object("Top");
        top->transform().set_position({0, 30, 0});
        GameObject& hook = e.create_object("Hook");
        auto& body = hook.add_component<Rigidbody>();
        body.set_is_kinematic(true);
        body.set_mass(2);
        GameObject& o = e.create_object("Rope", nullptr, false);
        o.add_component<LineRenderer>();
        rope = &o.add_component<RopeControllerRealistic>();
        rope->whatTheRopeIsConnectedTo = top;
        rope->whatIsHangingFromTheRope = &hook;
        o.set_active(true);
        b.step(50);
    }
    // The top swings, so the rope never comes to rest.
    void move_top(std::int64_t i) {
        float t = static_cast<float>(i) * 0.02f;
        top->transform().set_position({8 * std::sin(t), 30, 8 * std::cos(t)});
    }
};

void BM_RopeFixedStep(benchmark::State& state) {
    RopeRig rig;
    const float dt = static_cast<float>(Clock::fixed_step);
    std::size_t allocs_before = allocation_count();
    std::int64_t steps = 0;
    for (auto _ : state) {
        rig.move_top(steps);
        rig.rope->simulate(dt);
        ++steps;
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(allocation_count() - allocs_before) / static_cast<double>(steps);
}
BENCHMARK(BM_RopeFixedStep);

// Arg 0: debug logging off and nobody listening (the game); 1: a capture listening (tests).
void BM_RopeFrameUpdate(benchmark::State& state) {
    RopeRig rig;
    std::unique_ptr<LogCapture> capture;
    if (state.range(0) == 1) capture = std::make_unique<LogCapture>();
    std::size_t allocs_before = allocation_count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        rig.rope->update();
        if (capture && capture->lines().size() > 1000) capture->clear();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocation_count() - allocs_before) / static_cast<double>(frames);
    state.SetLabel(state.range(0) == 0 ? "debug line unwanted" : "debug line captured");
}
BENCHMARK(BM_RopeFrameUpdate)->Arg(0)->Arg(1);

}  // namespace
}  // namespace sky::bench
