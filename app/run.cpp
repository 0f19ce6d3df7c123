#include "app/run.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ads/xpr_manager.h"
#include "app/asset_paths.h"
#include "app/recorder.h"
#include "app/save_warning.h"
#include "autopilot/attract_mode.h"
#include "autopilot/autopilot.h"
#include "app/desktop_folders.h"
#include "app/desktop_keys.h"
#include "app/display_settings.h"
#include "hub/game_actions.h"
#include "app/language_choice.h"
#include "app/text_audit.h"
#include "app/frame_loop.h"
#include "app/frame_pacing.h"
#include "game/canvas_handler.h"
#include "app/options.h"
#include "app/script.h"
#include "app/script_player.h"
#include "app/state_report.h"
#include "app/store_notice.h"
#include "app/systems.h"
#include "app/ads_report.h"
#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/audio/audio_system.h"
#include "engine/engine.h"
#include "engine/i18n/messages.h"
#include "engine/input/axes.h"
#include "engine/particles/particle_world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/services/data_paths.h"
#include "engine/services/device.h"
#include "engine/services/file_bytes.h"
#include "engine/services/instance_lock.h"
#include "engine/services/store.h"
#include "engine/services/url_opener.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_system.h"
#include "engine/web/web.h"
#include "engine/window/window.h"

namespace sky::app {
namespace {

constexpr int exit_usage = 2;
constexpr int exit_failed = 1;
constexpr int exit_script = 3;
constexpr double headless_frame = 1.0 / 60.0;
#ifdef __EMSCRIPTEN__
constexpr bool in_browser = true;
#else
constexpr bool in_browser = false;
#endif
constexpr const char* default_scene = "scenes/game.json";
constexpr const char* store_notice_scene = "scenes/store_notice.json";

// The game controller's statics, which no object path reaches.
void game_statics_section(Engine&, nlohmann::json& j) {
    nlohmann::json statics = {{"mission_continue", game::canvas_handler::mission_continue},
                              {"instance", game::canvas_handler::instance != nullptr}};
    if (game::canvas_handler::instance) statics["mission_no"] = game::canvas_handler::instance->mission_no;
    j["canvas_handler"] = statics;
}

// The game controller as the player has it: plugged in, in use, and where the menu focus is.
void gamepad_section(Engine& engine, nlohmann::json& j) {
    const Gamepad& pad = engine.gamepad();
    UiFocus* focus = ui_focus(engine);
    PointerTarget* on = focus ? focus->focused() : nullptr;
    j["gamepad"] = {{"connected", pad.connected()},
                    {"in_use", pad.in_use()},
                    {"focus", on ? nlohmann::json(on->game_object().path()) : nlohmann::json()}};
}

// A seed of its own for each run: the time to the nanosecond and the process, mixed.
std::uint64_t fresh_seed() {
    std::uint64_t x = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                      (static_cast<std::uint64_t>(::getpid()) << 32) ^
                      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // splitmix64's finaliser, so that runs a moment apart get unrelated seeds; 63 bits, which
    // --seed and a replay's seed line take back.
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return (x ^ (x >> 31)) >> 1;
}

int usage_error(const std::string& message) {
    std::fprintf(stderr, "skyhaul: %s\n", message.c_str());
    return exit_usage;
}

// Far past any script a person or a recorder writes.
constexpr std::uintmax_t max_script_bytes = std::uintmax_t{16} << 20;

bool folder_exists_for(const std::filesystem::path& file) {
    std::error_code ec;
    auto parent = file.parent_path();
    return parent.empty() || std::filesystem::is_directory(parent, ec);
}

constexpr const char* last_run_replay = "last_run.replay";

}  // namespace

int run(int argc, char** argv) {
    // Past a file-size limit a write fails with EFBIG, which every writer handles (the store keeps
    // the value, the cache keeps the image in memory); the signal would end the game instead.
    std::signal(SIGXFSZ, SIG_IGN);
    ParsedOptions parsed = parse_options(argc, argv);
    if (!parsed.error.empty()) return usage_error(parsed.error);
    const Options& opt = parsed.options;
    if (opt.help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("skyhaul %s\n", SKYHAUL_VERSION);
        return 0;
    }

    // Everything that can be checked is checked before anything runs.
    std::vector<ScriptCommand> commands;
    if (opt.script) {
        std::string text, why;
        if (!read_regular_file(*opt.script, max_script_bytes, text, why))
            return usage_error("cannot read the script " + opt.script->string() + ": " + why);
        ParsedScript script = parse_script(text);
        if (!script.error.empty()) return usage_error(opt.script->string() + ": " + script.error);
        commands = std::move(script.commands);
    }
    const ReplayStart start = replay_start(commands);
    for (const auto* file : {&opt.state, &opt.screenshot, &opt.record}) {
        if (!*file) continue;
        if (!folder_exists_for(**file)) return usage_error("the folder for " + (*file)->string() + " does not exist");
        std::string why;
        if (!writable_as_regular_file(**file, why))
            return usage_error("will not write to " + (*file)->string() + ": it " + why);
    }
    if (!opt.autoplay.empty() && opt.script)
        return usage_error("--autoplay and --script cannot be used together: the autopilot plays the run");
    if (opt.screenshot && opt.mode == RunMode::Headless)
        return usage_error("--screenshot needs drawing, which --headless does not do (use --offscreen)");

    std::string assets_problem;
    std::optional<std::filesystem::path> assets = find_assets(assets_problem);
    if (!assets) return usage_error(assets_problem);
    std::filesystem::path scene = opt.scene ? *opt.scene : std::filesystem::path(default_scene);
    {
        std::error_code ec;
        std::filesystem::path resolved = scene.is_absolute() || std::filesystem::exists(scene, ec) ? scene : *assets / scene;
        std::string why;
        if (!readable_regular_file(resolved, why)) return usage_error("cannot read the scene " + scene.string() + ": " + why);
    }

    // One copy of the game per data folder, so that stored writes never wait on another copy's
    // lock. A second copy says so: headless on stderr, otherwise on a notice panel that quits on
    // any key (and that writes nothing).
    InstanceLock instance(DataPaths::resolve(opt.data_dir).root);
    const bool already_running = instance.result() == InstanceLock::Result::HeldElsewhere;
    if (already_running && opt.mode == RunMode::Headless) return usage_error(instance.why());
    if (already_running) scene = store_notice_scene;

    // Runs without a desktop open no links; they log them.
    set_links_logged_only(opt.mode != RunMode::Windowed);

    // The window comes up last, once the command line is known to be good.
    std::shared_ptr<Window> window;
    // Only a window a person plays in remembers itself and takes F12 screenshots; headless and
    // offscreen runs write neither.
    const DesktopFolders folders = desktop_folders(opt.data_dir);
    const bool desktop = opt.mode == RunMode::Windowed;
    if (opt.mode != RunMode::Headless) {
        WindowConfig wc;
        wc.width = opt.window_width;
        wc.height = opt.window_height;
        wc.fullscreen = opt.fullscreen;
        wc.gles = in_browser;  // WebGL 2 is GLES 3.0
        if (std::optional<WindowPlacement> last = desktop ? load_window_placement(folders.window_file()) : std::nullopt) {
            if (!opt.window_set) {
                wc.width = last->width;
                wc.height = last->height;
                wc.x = last->x;
                wc.y = last->y;
                wc.fit_to_display = true;
            }
            if (!opt.window_set && !opt.windowed && last->fullscreen) wc.fullscreen = true;
        }
        wc.offscreen = opt.mode == RunMode::Offscreen;
        // Scripted offscreen runs stay deterministic: a controller on the desk plays no part.
        wc.gamepads = opt.mode == RunMode::Windowed;
        std::string why;
        window = Window::open(wc, why);
        if (!window && opt.mode == RunMode::Windowed)
            return usage_error(why + "; run with --offscreen to draw without a window, or --headless to run without drawing");
        if (!window) {
            std::fprintf(stderr, "skyhaul: cannot draw offscreen: %s; --headless runs without drawing\n", why.c_str());
            return exit_failed;
        }
    }

    // A path on the command line means the file it names from here, not from the assets folder.
    ads::XPR_Manager::CatalogueOverride.clear();
    if (opt.xpr_catalogue) {
        std::error_code ec;
        bool is_url = opt.xpr_catalogue->find("://") != std::string::npos;
        ads::XPR_Manager::CatalogueOverride =
            is_url ? *opt.xpr_catalogue : std::filesystem::absolute(*opt.xpr_catalogue, ec).string();
    }

    EngineConfig config;
    config.data_root = opt.data_dir;
    config.asset_root = *assets;
    // Every run plays differently unless asked to repeat one: --seed, or a script (its seed line,
    // else 1) and so a replay. The seed goes to the log and into the run's replay.
    config.seed = start.seed ? *start.seed : opt.seed ? *opt.seed : opt.script ? 1 : fresh_seed();
    // Headless runs, and offscreen runs that are scripted or bounded, step time by a fixed
    // 1/60 s so that they (and their screenshots) come out the same every time; the others
    // follow the clock.
    // So do the autopilot's offscreen flights, which the slow drawing would otherwise leave
    // flying on steps of a third of a second.
    // In the browser the page is the window, and its test runs are stepped the same way.
    const bool test_run = opt.script || opt.frames || opt.seconds || !opt.autoplay.empty();
    const bool fixed_frames = opt.mode == RunMode::Headless || (opt.mode == RunMode::Offscreen && test_run) ||
                              (in_browser && test_run);
    Engine engine(config);
    // Such runs decode images within the frame they arrive in, as every run of them must.
    if (fixed_frames) web(engine).use_decoding(ImageDecoding::Mode::Inline);
    pace_frames(engine);
    Log::info("assets from " + assets->string());
    Log::info("random seed " + std::to_string(config.seed));
    engine.pointers().window_size = Vec2(static_cast<float>(opt.window_width), static_cast<float>(opt.window_height));
    std::string why_no_systems;
    Recorder* recorder = install_systems(engine, window, why_no_systems);
    if (!recorder) {
        std::fprintf(stderr, "skyhaul: %s\n", why_no_systems.c_str());
        return exit_failed;
    }
    if (window && opt.mode == RunMode::Windowed)
        engine.device().set_fullscreen_hooks([window] { return window->fullscreen(); },
                                             [window](bool on) { window->set_fullscreen(on); });
    platform::DesktopAdSettings ads;
    platform::DesktopAdSettings::for_mode(opt.ads, ads);
    install_ad_network(engine, ads);
    // The autopilot plays from a fresh store of its own, and a replay from the store it recorded:
    // nothing either wins reaches the player's.
    if (!opt.autoplay.empty()) engine.replace_store(Store::in_memory());
    else if (start.own_store) engine.replace_store(Store::in_memory(start.store));
    std::string replay_why;
    if (opt.record && !recorder->open(*opt.record, replay_why))
        return usage_error("cannot write the replay " + opt.record->string() + ": " + replay_why);
    // The last run's replay stays beside the store and the log, for a bug report to carry (not a
    // second copy's, which would overwrite the running one's).
    if (!already_running && !recorder->open(engine.paths().root / last_run_replay, replay_why))
        Log::warning("cannot keep this run's replay as " + (engine.paths().root / last_run_replay).string() + ": " + replay_why);
    recorder->begin(config.seed, engine.store().all());
    hub::game_bindings(engine);
    if (desktop) engine.add_system<DesktopKeys>(engine, window, folders);
    DisplaySettings& display = engine.add_system<DisplaySettings>(engine, desktop && !in_browser ? window : nullptr, !fixed_frames, !opt.window_set);
    engine.add_system<SaveWarning>(engine);
    if (instance.result() == InstanceLock::Result::Unavailable)
        Log::warning("cannot tell whether another copy of the game uses this data folder: " + instance.why());
    speak(engine, chosen_language(engine, opt.language, desktop));
    if (opt.text_audit) {
        if (!start_text_audit(engine, *opt.text_audit)) return usage_error("cannot read the text audit catalogue " + opt.text_audit->string());
        engine.add_system<TextAudit>(engine);
    }
    if (!engine.load_scene_now(scene)) {
        std::fprintf(stderr, "skyhaul: the scene %s failed to load\n", scene.string().c_str());
        return exit_failed;
    }
    if (!already_running) show_store_notice(engine);

    long long frame = 0;
    double run_time = 0;
    StateReport report;
    report.add_section(game_statics_section);
    report.add_section(ads_section);
    report.add_section(gamepad_section);
    report.add_section(settings_section);
    report.add_section(display_section);
    ScriptPlayer player(engine, report, std::move(commands));
    player.on_watch = [recorder, &run_time](const ScriptCommand& cmd) {
        recorder->frame_time(run_time);
        recorder->keep(cmd.text);
    };
    std::unique_ptr<autopilot::Autopilot> pilot;
    if (!opt.autoplay.empty()) pilot = std::make_unique<autopilot::Autopilot>(engine, opt.autoplay);
    if (pilot && opt.pilot == "screen") pilot->fly_by_screen(config.seed);
    std::size_t reported = 0;
    // The menu's attract mode, in every run a person could leave idle (not the autopilot's, not
    // a replay's).
    std::unique_ptr<autopilot::AttractMode> attract;
    if (opt.autoplay.empty() && !start.own_store)
        attract = std::make_unique<autopilot::AttractMode>(engine, [&engine, scene] { engine.load_scene(scene); });
    recorder->set_own_inputs(autopilot::Hands::first_finger, [&](std::string_view key, bool down) {
        const autopilot::Autopilot* flying = pilot ? pilot.get() : attract ? attract->pilot() : nullptr;
        return flying && flying->hands().made(key, down);
    });
    const bool trace = std::getenv("SKYHAUL_AUTOPILOT_TRACE") != nullptr;
    auto last = std::chrono::steady_clock::now();
    auto one_frame = [&]() -> bool {
        if (opt.frames && frame >= *opt.frames) return false;
        if (opt.seconds && run_time + 1e-9 >= *opt.seconds) return false;
        if (!player.run_due(run_time)) return false;
        if (pilot) {
            const bool more = pilot->step();
            for (; reported < pilot->results().size(); ++reported)
                std::printf("%s\n", autopilot::result_line(pilot->results()[reported]).c_str()), std::fflush(stdout);
            if (trace && frame % 60 == 0) {
                const Vec3 p = pilot->pose().position;
                const autopilot::Stick& k = pilot->stick();
                std::fprintf(stderr, "%7.1f  %8.1f %6.1f %8.1f  v %5.1f %5.1f %5.1f yaw %6.1f  %c%c%c%c%c%c%c  %s\n", run_time, p.x, p.y, p.z,
                             pilot->pose().velocity.x, pilot->pose().velocity.y, pilot->pose().velocity.z, pilot->pose().yaw,
                             k.up ? 'U' : '.', k.down ? 'D' : '.', k.left ? 'L' : '.', k.right ? 'R' : '.', k.forward ? 'W' : '.',
                             k.turn_left ? 'Q' : '.', k.turn_right ? 'E' : '.', pilot->doing().c_str());
            }
            if (!more) return false;
        }
        if (attract) attract->step(recorder->touched());
        double dt = headless_frame;
        if (!fixed_frames) {
            auto now = std::chrono::steady_clock::now();
            if (frame > 0) dt = std::chrono::duration<double>(now - last).count();
            last = now;
            // A recorded replay takes no step below the floor either (nor a clock that stood still).
            dt = std::clamp(dt, min_frame_step, max_frame_step);
        }
        // A replay steps each frame as the recorded run did.
        const bool replay_steps = player.frame_dt() > 0;
        if (replay_steps) dt = player.frame_dt();
        recorder->frame(run_time, dt);
        engine.frame(dt);
        display.wait_for_cap();
        ++frame;
        run_time = fixed_frames && !replay_steps ? static_cast<double>(frame) * headless_frame : run_time + dt;
        if (engine.device().quit_requested()) return false;
        return true;
    };
    auto finish = [&]() -> int {
        recorder->end(run_time);
        // A last try for anything a full disk kept from the store; what still cannot be saved is said,
        // and the run does not end as a success.
        Store& store = engine.store();
        store.save_pending();
        const bool progress_lost = !store.saving_problem().empty();
        if (progress_lost)
            std::fprintf(stderr, "skyhaul: %zu values of this run's progress were not saved: %s\n", store.unsaved_count(),
                         store.unsaved_reason().c_str());
        if (desktop && window) save_window_placement(folders.window_file(), window->placement());
        int code = progress_lost ? exit_failed : 0;
        if (pilot && !pilot->all_succeeded()) {
            for (; reported < pilot->results().size(); ++reported)
                std::printf("%s\n", autopilot::result_line(pilot->results()[reported]).c_str());
            if (pilot->results().size() < opt.autoplay.size())
                std::printf("autopilot stopped at mission %d: %s\n", opt.autoplay[pilot->results().size()], pilot->doing().c_str());
            code = exit_failed;
        }
        if (opt.screenshot && !write_last_frame(engine, *opt.screenshot)) {
            std::fprintf(stderr, "skyhaul: the screenshot %s was not written (see the log)\n", opt.screenshot->string().c_str());
            code = exit_failed;
        }
        if (player.failed()) {
            std::fprintf(stderr, "skyhaul: %s: %s\n", opt.script->string().c_str(), player.error().c_str());
            code = exit_script;
        }
        if (opt.text_audit && report_text_audit(engine) > 0) code = code ? code : exit_failed;
        if (opt.state) {
            std::string why;
            if (!report.write(engine, *opt.state, why)) {
                std::fprintf(stderr, "skyhaul: %s\n", why.c_str());
                code = code ? code : exit_failed;
            }
        }
        return code;
    };
    return run_frames({one_frame, finish, [&engine] { return engine.store().write_count(); }, fixed_frames,
                       [&engine] { return engine.device().quit_requested(); },
                       [&engine] { return engine.messages().language().code; }});
}

}  // namespace sky::app
