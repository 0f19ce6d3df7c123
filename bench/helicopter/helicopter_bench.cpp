// One fixed step of free flight: the game controller builds and delivers the command array, the
// helicopter applies its forces and torques, the physics steps. Time and heap allocations per
// step; the steady step should allocate nothing. Measured in a small built scene and, when the
// game scene is there, in the game scene with the helicopter the game spawns.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/alloc_counter.inc"
#include "bench/support/scratch_folder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/type_info.h"
#include "game/canvas_handler.h"
#include "helicopter/heli_rotor_controller.h"
#include "helicopter/helicopter_controller.h"

namespace sky::bench {
namespace {

constexpr double step_seconds = 0.02;  // a frame of exactly one fixed step

void BM_FreeFlightStep(benchmark::State& state) {
    ScratchFolder root("heli");
    Log::set_console(false);
    {
        Engine engine(EngineConfig{.data_root = root.path, .write_log_file = false});
        GameObject& ground = engine.create_object("Ground");
        ground.set_tag("Ground");
        ground.transform().set_position({0, -1, 0});
        ground.add_component<BoxCollider>().set_size({2000, 2, 2000});
        GameObject& gc = engine.create_object("GameController", nullptr, false);
        auto& ch = gc.add_component<game::canvas_handler>();
        gc.set_active(true);
        GameObject& heli_object = engine.create_object("Heli", nullptr, false);
        heli_object.transform().set_position({0, 30, 0});
        auto& body = heli_object.add_component<Rigidbody>();
        body.set_mass(1000);
        body.set_drag(1);
        body.set_angular_drag(2);
        heli_object.add_component<BoxCollider>().set_size({2, 2, 6});
        auto& heli = heli_object.add_component<helicopter::HelicopterController>();
        auto& main_rotor = engine.create_object("MainRotor", &heli_object).add_component<helicopter::HeliRotorController>();
        main_rotor.MainRotor = true;
        auto& tail_rotor = engine.create_object("TailRotor", &heli_object).add_component<helicopter::HeliRotorController>();
        heli.MainRotorController = &main_rotor;
        heli.SubRotorController = &tail_rotor;
        heli_object.set_active(true);
        ch.Player = &heli_object;
        ch.helicopterController = &heli;
        heli.IsOnGround = false;
        heli.EngineForce(1500);
        // Forward, banking right, turning, climbing on the hold button: every force of the model.
        engine.keyboard().press("W");
        engine.keyboard().press("D");
        engine.keyboard().press("E");
        ch.speedUpkey = true;
        for (int i = 0; i < 500; ++i) engine.frame(step_seconds);  // starts run, buffers settle
        const std::size_t allocs_before = allocation_count();
        std::int64_t steps = 0;
        for (auto _ : state) {
            engine.frame(step_seconds);
            ++steps;
        }
        const std::size_t allocs = allocation_count() - allocs_before;
        state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
        if (ch.last_commands().size() != 3) state.SkipWithError("the held keys did not reach the array");
    }
}
BENCHMARK(BM_FreeFlightStep)->Unit(benchmark::kMicrosecond);

const std::filesystem::path assets = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

void BM_FreeFlightStepGameScene(benchmark::State& state) {
    std::error_code ec;
    if (!std::filesystem::exists(assets / "scenes/game.json", ec)) {
        state.SkipWithError("no game scene");
        return;
    }
    ScratchFolder root("heli-game");
    Log::set_console(false);
    {
        Engine engine(EngineConfig{.data_root = root.path, .asset_root = assets, .write_log_file = false});
        if (!engine.load_scene_now(assets / "scenes/game.json")) {
            state.SkipWithError("the game scene did not load");
            return;
        }
        auto* ch = game::canvas_handler::instance;
        if (!ch || !call_method(*ch, "Play")) {
            state.SkipWithError("no game controller to start a flight");
            return;
        }
        for (int i = 0; i < 200; ++i) engine.frame(step_seconds);  // the loading cover
        if (!ch->helicopterController) {
            state.SkipWithError("no helicopter after Play");
            return;
        }
        // Take off on the hold button, then climb banking and turning on the spot (flying
        // forward would soon take the start marker ahead up and stop the engine).
        ch->speedUpkey = true;
        for (int i = 0; i < 150; ++i) engine.frame(step_seconds);
        engine.keyboard().press("D");
        engine.keyboard().press("E");
        for (int i = 0; i < 500; ++i) engine.frame(step_seconds);
        // The fixed step alone, as the engine runs it: the scene's fixed updates (the game
        // controller, the helicopter and the rest of the scene), then physics with its callbacks.
        Clock& clock = engine.time();
        const std::size_t allocs_before = allocation_count();
        std::int64_t steps = 0;
        for (auto _ : state) {
            clock.begin_fixed_step();
            engine.scene().fixed_update();
            physics_world(engine).physics_step(clock.fixed_delta_time());
            clock.end_fixed_step();
            ++steps;
        }
        const std::size_t allocs = allocation_count() - allocs_before;
        state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
        state.counters["height"] = ch->helicopterController->transform().position().y;
        if (!ch->helicopterController->EnableControls) state.SkipWithError("the controls went off");
    }
}
BENCHMARK(BM_FreeFlightStepGameScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky::bench
