// The whole game as the program runs it (its systems, ad network and replay recorder), driven
// through the real input path by an input script:
// menu, garage, Play, then free flight circling at the height cap, or a mission of each kind
// under way. Reports microseconds per 1/60 s frame and the real-time factor (headless), heap
// allocations per frame and per fixed step in steady play (frames that copy a template by
// design, such as a mission start or a missile, are counted apart), and the CPU time per frame
// drawn offscreen at 1280 x 720.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ads_report.h"
#include "app/asset_paths.h"
#include "app/recorder.h"
#include "app/script.h"
#include "app/script_player.h"
#include "app/state_report.h"
#include "app/systems.h"
#include "bench/support/alloc_counter.inc"
#include "bench/support/scratch_folder.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/input/axes.h"
#include "engine/particles/particle_world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/services/store.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"
#include "game/canvas_handler.h"
#include "helicopter/helicopter_controller.h"

namespace sky::bench {
namespace {

constexpr double frame_seconds = 1.0 / 60.0;

const std::string to_free_flight =
    "0.5 click MainMenuPanel/GoToGarage\n"
    "1.0 click VehicleSelectionPanel/Play\n";

// Up the whole way to the height cap, then forward and turning: a wide circle over the city.
const std::string circling = to_free_flight +
                             "4.6 key_down Up\n"
                             "14.0 key_down W\n"
                             "14.0 key_down E\n";

// Through the missions list to 25 m behind the marker of mission k, into it, Go at 20 s; then
// up off the plaza and a slow turn on the spot, the HUD's texts changing all the while.
std::string mission_run(int k) {
    return to_free_flight +
           "4.5 click MissionsBtn/OpenMissionsPanel\n"
           "5.0 click Missions_Panel/GoToMission" + std::to_string(k) + "\n"
           "8.2 key_down Up\n"
           "9.2 key_up Up\n"
           "9.2 key_down W\n"
           "11.6 key_up W\n"
           "20.0 click mission_Assign_panel/Go\n"
           "21.5 key_down Up\n"
           "25.5 key_up Up\n"
           "26.0 key_down E\n" +
           (k == 4 ? "30.0 click FireBtn/ShootMissile\n40.0 click FireBtn/ShootMissile\n" : "") +
           (k >= 10 ? "30.0 press WaterBtn/StartSprayWater\n" : "");
}

// The game set up as the app sets it up, headless or drawing offscreen, running a script.
struct Game {
    ScratchFolder root{"game"};
    std::shared_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<app::StateReport> report;
    std::unique_ptr<app::ScriptPlayer> player;
    app::Recorder* recorder = nullptr;
    std::string error;
    long long frame = 0;
    // When the script's commands fall due: frames that run one (the script finding the object
    // it clicks by its path) are the test driver's, not the game's, and are counted apart.
    std::vector<double> command_times;
    std::size_t next_command = 0;
    bool ran_command = false;

    Game(bool draw, const std::string& script) {
        Log::set_console(false);
        auto assets = app::find_assets();
        if (!assets) {
            error = "no assets folder";
            return;
        }
        if (draw) {
            WindowConfig wc;
            wc.offscreen = true;
            window = Window::open(wc, error);
            if (!window) return;
        }
        EngineConfig config{.data_root = root.path, .asset_root = *assets, .write_log_file = false};
        engine = std::make_unique<Engine>(config);
        engine->pointers().window_size = Vec2(1280, 720);
        recorder = app::install_systems(*engine, window, error);
        if (!recorder) {
            engine.reset();
            return;
        }
        platform::DesktopAdSettings ads;
        platform::DesktopAdSettings::for_mode("fill", ads);
        app::install_ad_network(*engine, ads);
        // The replay the program keeps of every run, written as it writes it.
        if (std::string why; !recorder->open(root.path / "last_run.replay", why)) {
            error = "cannot write the replay: " + why;
            engine.reset();
            return;
        }
        recorder->begin(config.seed, engine->store().all());
        if (!engine->load_scene_now("scenes/game.json")) {
            error = "the game scene did not load";
            engine.reset();
            return;
        }
        // A consent screen over the menu, where there is one, is answered first.
        std::string full = script;
        if (engine->find("/AdsPersonlize") || engine->find("/Canvas/AdsPersonlize"))
            full = "0.2 click AdsPersonlize/Continue\n" + full;
        app::ParsedScript parsed = app::parse_script(full);
        if (!parsed.error.empty()) {
            error = parsed.error;
            engine.reset();
            return;
        }
        for (const auto& c : parsed.commands) command_times.push_back(c.time);
        report = std::make_unique<app::StateReport>();
        player = std::make_unique<app::ScriptPlayer>(*engine, *report, std::move(parsed.commands));
    }
    ~Game() {
        if (recorder) recorder->end(time());
        player.reset();
        engine.reset();
        window.reset();
    }
    bool ready(benchmark::State& state) {
        if (engine) return true;
        state.SkipWithError(error.c_str());
        return false;
    }
    double time() const { return static_cast<double>(frame) * frame_seconds; }
    // Whether the next step runs a script command.
    bool command_due() const {
        return next_command < command_times.size() && command_times[next_command] <= time() + 1e-9;
    }
    bool step() {
        ran_command = false;
        while (command_due()) {
            ++next_command;
            ran_command = true;
        }
        if (!player->run_due(time())) {
            if (player->failed() && error.empty()) error = player->error();
            return false;
        }
        recorder->frame(time(), frame_seconds);
        engine->frame(frame_seconds);
        ++frame;
        return true;
    }
    bool run_until(double seconds) {
        while (time() + 1e-9 < seconds)
            if (!step()) return false;
        return true;
    }
    bool flying() const {
        auto* ch = game::canvas_handler::instance;
        return ch && ch->helicopterController && ch->helicopterController->EnableControls;
    }
    float height() const {
        auto* ch = game::canvas_handler::instance;
        return ch && ch->helicopterController ? ch->helicopterController->transform().position().y : 0.0f;
    }
};

// Heap allocations frame by frame, the frames that copy a template, and those in which the
// script runs a command, counted apart.
struct AllocationTally {
    std::int64_t frames = 0, steps = 0, steady_allocs = 0, frames_allocating = 0;
    std::int64_t copy_frames = 0, copy_allocs = 0, input_frames = 0, input_allocs = 0;
    void frame(Engine& engine, const std::function<void()>& run, bool input) {
        std::uint64_t copies = engine.copies_made(), steps_before = engine.time().fixed_step_count();
        std::size_t before = allocation_count();
        trace_allocations(!input);
        run();
        trace_allocations(false);
        auto allocs = static_cast<std::int64_t>(allocation_count() - before);
        ++frames;
        if (engine.copies_made() != copies) {
            ++copy_frames;
            copy_allocs += allocs;
            return;
        }
        if (input) {
            ++input_frames;
            input_allocs += allocs;
            return;
        }
        steps += static_cast<std::int64_t>(engine.time().fixed_step_count() - steps_before);
        steady_allocs += allocs;
        frames_allocating += allocs > 0;
    }
    void report(benchmark::State& state) const {
        state.counters["allocs_per_frame"] =
            static_cast<double>(steady_allocs) / static_cast<double>(frames - copy_frames - input_frames);
        state.counters["allocs_per_step"] = static_cast<double>(steady_allocs) / static_cast<double>(steps ? steps : 1);
        state.counters["frames_allocating"] = static_cast<double>(frames_allocating);
        state.counters["copy_frames"] = static_cast<double>(copy_frames);
        state.counters["copy_frame_allocs"] = static_cast<double>(copy_allocs);
        state.counters["script_frames"] = static_cast<double>(input_frames);
        state.counters["script_frame_allocs"] = static_cast<double>(input_allocs);
    }
};

// Runs the benchmark's frames, tallying their allocations; microseconds per frame.
double timed_frames(benchmark::State& state, Game& g, AllocationTally& tally) {
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        tally.frame(*g.engine, [&] { g.step(); }, g.command_due());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return seconds / static_cast<double>(tally.frames) * 1e6;
}

// Free flight over the city, headless: 60 s of flight timed after 40 s of take-off and climb.
void BM_GameFreeFlight(benchmark::State& state) {
    Game g(false, circling);
    if (!g.ready(state)) return;
    if (!g.run_until(40.0) || !g.flying()) {
        state.SkipWithError(("no free flight" + (g.error.empty() ? "" : ": " + g.error)).c_str());
        return;
    }
    AllocationTally tally;
    double us = timed_frames(state, g, tally);
    state.counters["us_per_frame"] = us;
    state.counters["realtime_factor"] = frame_seconds * 1e6 / us;
    state.counters["height"] = g.height();
    tally.report(state);
    if (!g.flying()) state.SkipWithError("the flight stopped");
}
BENCHMARK(BM_GameFreeFlight)->Iterations(3600)->Unit(benchmark::kMicrosecond);

// A mission of each kind under way (checkpoint 0, follow 1, combat 4, cargo 5, plain 7, fire 10):
// 30 s timed from just after its start.
void BM_GameMission(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    Game g(false, mission_run(k));
    if (!g.ready(state)) return;
    if (!g.run_until(21.5) || !game::canvas_handler::instance || !game::canvas_handler::instance->CurrentMission) {
        state.SkipWithError(("the mission did not start" + (g.error.empty() ? "" : ": " + g.error)).c_str());
        return;
    }
    AllocationTally tally;
    state.counters["us_per_frame"] = timed_frames(state, g, tally);
    tally.report(state);
    state.SetLabel(k == 0 ? "checkpoint" : k == 1 ? "follow" : k == 4 ? "combat" : k == 5 ? "cargo" : k == 7 ? "plain" : "fire");
}
BENCHMARK(BM_GameMission)->Arg(0)->Arg(1)->Arg(4)->Arg(5)->Arg(7)->Arg(10)->Iterations(1800)->Unit(benchmark::kMicrosecond);

// Drawing the city at 1280 x 720 offscreen: the helicopter standing at its spawn after Play,
// the chase camera over the city. CPU time (user + system of the whole process, the GL
// threads included) per frame, with LP_NUM_THREADS fixed (4 unless set) so runs compare.
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_GameOffscreenDraw(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "4", 0);
    Game g(true, to_free_flight);
    if (!g.ready(state)) return;
    if (!g.run_until(6.0)) {
        state.SkipWithError("the script failed");
        return;
    }
    std::int64_t frames = 0;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        double c0 = cpu_seconds();
        auto start = std::chrono::steady_clock::now();
        g.step();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += cpu_seconds() - c0;
        ++frames;
    }
    state.counters["cpu_ms_per_frame"] = cpu / static_cast<double>(frames) * 1e3;
    state.counters["fps"] = static_cast<double>(frames) / wall;
    state.counters["lp_num_threads"] = std::atof(std::getenv("LP_NUM_THREADS"));
    state.counters["frames_drawn"] = static_cast<double>(RenderSystem::of(*g.engine).frames_drawn());
}
BENCHMARK(BM_GameOffscreenDraw)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky::bench
