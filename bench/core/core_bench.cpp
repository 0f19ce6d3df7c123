// Frame cost of the object model and the scheduler.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/alloc_counter.inc"
#include "bench/support/bench_engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/reflect/type_builder.h"

namespace sky::bench {

// The update does no more than one increment, so the time of a frame is nearly all the engine's
// own cost of reaching each object.
class BenchEmptyUpdate : public Component {
    SKY_COMPONENT(BenchEmptyUpdate)
public:
    int calls = 0;
    void update() override { ++calls; }
};
SKY_REGISTER_COMPONENT(BenchEmptyUpdate)

class BenchScheduled : public Component {
    SKY_COMPONENT(BenchScheduled)
public:
    int fired = 0;
    void Tick() { ++fired; }
    // Declares Tick to the reflection so that BM_ScheduleAndFire can invoke it by its name.
    static void declare(TypeBuilder<BenchScheduled>& t) { SKY_METHOD(t, Tick); }
};
SKY_REGISTER_COMPONENT(BenchScheduled)

namespace {

constexpr double frame_seconds = 1.0 / 60.0;

void BM_FrameWithObjects(benchmark::State& state) {
    BenchEngine b;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) b.engine->create_object("o" + std::to_string(i)).add_component<BenchEmptyUpdate>();
    for (int i = 0; i < 3; ++i) b.engine->frame(frame_seconds);  // starts run, lists settle
    // Read after the settling frames, so creating the objects does not count towards
    // allocs_per_frame.
    std::size_t allocs_before = allocation_count();
    std::int64_t frames = 0;
    for (auto _ : state) {
        b.engine->frame(frame_seconds);
        ++frames;
    }
    std::size_t allocs = allocation_count() - allocs_before;
    // Rate and invert together give elapsed seconds divided by objects times frames: 10000 objects
    // in a 600 us frame give 6e-8, printed as 60n.
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(frames),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ScheduleAndFire(benchmark::State& state) {
    BenchEngine b;
    const int n = static_cast<int>(state.range(0));
    auto& c = b.engine->create_object("scheduler").add_component<BenchScheduled>();
    b.engine->frame(frame_seconds);
    for (auto _ : state) {
        // Delays cycle through 0 to 9 ms, all shorter than the 16.7 ms frame, so each call is due
        // by the second frame below and none is left for the next iteration.
        for (int i = 0; i < n; ++i) c.invoke("Tick", static_cast<float>(i % 10) * 0.001f);
        b.engine->frame(frame_seconds);  // scheduled this frame: held back
        b.engine->frame(frame_seconds);  // fires all of them
    }
    // The count is never reset, so it must equal n times the iterations: 50 iterations of 10000
    // need 500000, and a lost or repeated call fails the run.
    if (c.fired != n * static_cast<int>(state.iterations())) state.SkipWithError("not every call fired");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScheduleAndFire)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky::bench
