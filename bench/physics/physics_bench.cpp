// Cost of one fixed step of a mission-like world, with and without 2,000 props that sit still
// (asleep and fully locked, or kinematic without collision detection), and of one ray cast
// down onto a city of static boxes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/support/alloc_counter.inc"
#include "bench/support/bench_engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/reflect/type_builder.h"
#include "engine/time/clock.h"

namespace sky::bench {

// Holds a body up against gravity and pulls it toward a point, so it circles there for ever,
// turning as it goes: forces and torques every step, as the flight model gives them.
class BenchHover : public Component {
    SKY_COMPONENT(BenchHover)
public:
    void fixed_update() override {
        if (!body) body = game_object().get_component<Rigidbody>();
        float m = body->mass();
        Vec3 off = body->position() - Vec3(0, 80, 0);
        body->add_force(Vec3(0, m * 9.81f, 0) - off * (0.05f * m));
        body->add_relative_torque(Vec3(0, 0.2f * m, 0));
    }
    Rigidbody* body = nullptr;
};
SKY_REGISTER_COMPONENT(BenchHover)

namespace {

GameObject& box(Engine& e, const std::string& name, const Vec3& position, const Vec3& size) {
    GameObject& o = e.create_object(name);
    o.transform().set_position(position);
    o.add_component<BoxCollider>().set_size(size);
    return o;
}

// A 2 km ground, a grid of blocks (side x side), the player's helicopter flying over it and a
// few crates tumbling: the part of the world that is busy every step.
void build_city(Engine& e, int side) {
    box(e, "Ground", Vec3(0, -0.5f, 0), Vec3(2000, 1, 2000));
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            float h = 10.0f + static_cast<float>((i * 7 + j * 13) % 40);
            box(e, "Block", Vec3(-900 + i * 30.0f, h / 2, -900 + j * 30.0f), Vec3(20, h, 20));
        }
    GameObject& heli = box(e, "Heli", Vec3(0, 80, 0), Vec3(2, 1.5f, 5));
    auto& rb = heli.add_component<Rigidbody>();
    rb.set_mass(1000);
    rb.set_velocity(Vec3(20, 0, 0));
    heli.transform().set_position(Vec3(0, 80, 100));
    heli.add_component<BenchHover>();
    for (int i = 0; i < 10; ++i) {
        GameObject& c = box(e, "Crate", Vec3(-950 + i * 3.0f, 2 + i, -950), Vec3(1));
        c.add_component<Rigidbody>().set_velocity(Vec3(3, 0, 1));
    }
}

enum class Props { none, asleep_locked, kinematic_no_collision };

// 2,000 props on the ground between the blocks, each set up the way an untouched prop is.
void add_props(Engine& e, Props kind) {
    if (kind == Props::none) return;
    for (int i = 0; i < 2000; ++i) {
        // In the streets between the blocks.
        float x = -885 + static_cast<float>(i % 50) * 30.0f;
        float z = -885 + static_cast<float>(i / 50) * 30.0f;
        GameObject& p = box(e, "Prop", Vec3(x, 0.5f, z), Vec3(1));
        auto& rb = p.add_component<Rigidbody>();
        rb.set_solver_iterations(1);
        rb.set_solver_velocity_iterations(1);
        rb.set_use_gravity(false);
        rb.set_constraints(RigidbodyConstraints::FreezeAll);
        if (kind == Props::kinematic_no_collision) {
            rb.set_is_kinematic(true);
            rb.set_detect_collisions(false);
        }
        rb.sleep();
    }
}

// The physics step alone (the helicopter's forces given by hand, as its fixed update would):
// a frame also walks every live component for its update calls, which is the object model's
// cost, not the simulation's.
void BM_PhysicsStep(benchmark::State& state) {
    BenchEngine b;
    auto kind = static_cast<Props>(state.range(0));
    build_city(*b.engine, 40);
    add_props(*b.engine, kind);
    b.step(100);  // built, settled, sleepers parked
    PhysicsWorld& world = physics_world(*b.engine);
    BenchHover& hover = *b.engine->find("/Heli")->get_component<BenchHover>();
    const float dt = static_cast<float>(Clock::fixed_step);
    std::size_t allocs_before = allocation_count();
    std::int64_t steps = 0;
    for (auto _ : state) {
        hover.fixed_update();
        world.physics_step(dt);
        ++steps;
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(allocation_count() - allocs_before) / static_cast<double>(steps);
    state.SetLabel(kind == Props::none            ? "no props"
                   : kind == Props::asleep_locked ? "2000 props asleep, locked"
                                                  : "2000 props kinematic, no collision");
}
BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same comparison with both worlds stepped in turn, so that a busy machine slows both
// alike: ratio is the props world's step time over the bare world's.
void BM_PropsStepRatio(benchmark::State& state) {
    auto kind = static_cast<Props>(state.range(0));
    BenchEngine bare, with_props;
    build_city(*bare.engine, 40);
    build_city(*with_props.engine, 40);
    add_props(*with_props.engine, kind);
    bare.step(100);
    with_props.step(100);
    const float dt = static_cast<float>(Clock::fixed_step);
    auto run = [dt](BenchEngine& b, int n) {
        PhysicsWorld& world = physics_world(*b.engine);
        BenchHover& hover = *b.engine->find("/Heli")->get_component<BenchHover>();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            hover.fixed_update();
            world.physics_step(dt);
        }
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    };
    double bare_us = 0, props_us = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        bare_us += run(bare, 50);
        props_us += run(with_props, 50);
        steps += 50;
    }
    state.counters["bare_us_per_step"] = bare_us / static_cast<double>(steps);
    state.counters["props_us_per_step"] = props_us / static_cast<double>(steps);
    state.counters["ratio"] = props_us / bare_us;
    state.SetLabel(kind == Props::asleep_locked ? "2000 props asleep, locked" : "2000 props kinematic, no collision");
}
BENCHMARK(BM_PropsStepRatio)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RaycastDownOntoCity(benchmark::State& state) {
    BenchEngine b;
    build_city(*b.engine, static_cast<int>(state.range(0)));
    add_props(*b.engine, Props::asleep_locked);
    b.step(100);
    PhysicsWorld& world = physics_world(*b.engine);
    std::uint32_t n = 0;
    int hits = 0;
    std::size_t allocs_before = allocation_count();
    for (auto _ : state) {
        // Walk a fixed pattern of points over the whole city.
        ++n;
        float x = static_cast<float>((n * 7919u) % 1900u) - 950;
        float z = static_cast<float>((n * 104729u) % 1900u) - 950;
        auto hit = world.raycast(Vec3(x, 200, z), Vec3(0, -1, 0));
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    if (hits != static_cast<int>(n)) state.SkipWithError("a ray missed the ground");
    state.counters["allocs_per_ray"] =
        static_cast<double>(allocation_count() - allocs_before) / static_cast<double>(state.iterations());
    state.counters["static_boxes"] = static_cast<double>(state.range(0) * state.range(0) + 1);
}
BENCHMARK(BM_RaycastDownOntoCity)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky::bench
