#include "app/run.h"

#include <chrono>
#include <cstdio>

#include "app/asset_paths.h"
#include "game/canvas_handler.h"
#include "app/options.h"
#include "app/script.h"
#include "app/script_player.h"
#include "app/state_report.h"
#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/audio/audio_system.h"
#include "engine/engine.h"
#include "engine/input/axes.h"
#include "engine/particles/particle_world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/services/data_paths.h"
#include "engine/services/device.h"
#include "engine/services/file_bytes.h"
#include "engine/services/store.h"
#include "engine/services/instance_lock.h"
#include "engine/services/url_opener.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"

namespace sky::app {
namespace {

constexpr int exit_usage = 2;
constexpr int exit_failed = 1;
constexpr int exit_script = 3;
constexpr double headless_frame = 1.0 / 60.0;
constexpr const char* default_scene = "scenes/game.json";
constexpr const char* store_notice_scene = "scenes/store_notice.json";

// The game controller's statics, which no object path reaches.
void game_statics_section(Engine&, nlohmann::json& j) {
    nlohmann::json statics = {{"mission_continue", game::canvas_handler::mission_continue},
                              {"instance", game::canvas_handler::instance != nullptr}};
    if (game::canvas_handler::instance) statics["mission_no"] = game::canvas_handler::instance->mission_no;
    j["canvas_handler"] = statics;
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

// The engine's systems, in the order their phases must run: the window's events first, so
// that the axes and the UI see this frame's input; particles after the physics step; the UI
// fills the overlay before drawing, which comes last.
bool install_systems(Engine& engine, const std::shared_ptr<Window>& window) {
    if (window) window->attach(engine);
    input_axes(engine);
    ui_system(engine);
    physics_world(engine);
    ParticleWorld::install(engine);
    AudioSystem::install(engine, !window);
    RenderSystem& render = RenderSystem::install(engine);
    if (window) {
        std::string why;
        if (!render.use_gl(window, why)) {
            std::fprintf(stderr, "skyhaul: cannot draw: %s\n", why.c_str());
            return false;
        }
    }
    return true;
}

// What the player must know about saving this run (progress recovered from a damaged file, or
// not saved at all), over the game until a key is pressed; also on stderr for headless runs.
void show_store_notice(Engine& engine) {
    const std::string& notice = engine.store().notice();
    if (notice.empty()) return;
    std::fprintf(stderr, "skyhaul: %s\n", notice.c_str());
    try {
        GameObject& panel = engine.instantiate(engine.content().load_template("templates/store_notice.json"));
        if (GameObject* message = panel.find_child("StoreNotice/Message"))
            if (auto* text = message->get_component<Text>()) text->set_text(notice + "\n\nPress any key to continue.");
    } catch (const ContentError& e) {
        Log::error(e.what());
    }
}

}  // namespace

int run(int argc, char** argv) {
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
    for (const auto* file : {&opt.state, &opt.screenshot}) {
        if (!*file) continue;
        if (!folder_exists_for(**file)) return usage_error("the folder for " + (*file)->string() + " does not exist");
        std::string why;
        if (!writable_as_regular_file(**file, why))
            return usage_error("will not write to " + (*file)->string() + ": it " + why);
    }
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
    if (opt.mode != RunMode::Headless) {
        WindowConfig wc;
        wc.width = opt.window_width;
        wc.height = opt.window_height;
        wc.fullscreen = opt.fullscreen;
        wc.offscreen = opt.mode == RunMode::Offscreen;
        std::string why;
        window = Window::open(wc, why);
        if (!window && opt.mode == RunMode::Windowed)
            return usage_error(why + "; run with --offscreen to draw without a window, or --headless to run without drawing");
        if (!window) {
            std::fprintf(stderr, "skyhaul: cannot draw offscreen: %s; --headless runs without drawing\n", why.c_str());
            return exit_failed;
        }
    }

    EngineConfig config;
    config.data_root = opt.data_dir;
    config.asset_root = *assets;
    config.seed = opt.seed;
    Engine engine(config);
    engine.pointers().window_size = Vec2(static_cast<float>(opt.window_width), static_cast<float>(opt.window_height));
    if (!install_systems(engine, window)) return exit_failed;
    if (instance.result() == InstanceLock::Result::Unavailable)
        Log::warning("cannot tell whether another copy of the game uses this data folder: " + instance.why());
    if (!engine.load_scene_now(scene)) {
        std::fprintf(stderr, "skyhaul: the scene %s failed to load\n", scene.string().c_str());
        return exit_failed;
    }
    if (!already_running) show_store_notice(engine);

    // Headless runs, and offscreen runs that are scripted or bounded, step time by a fixed
    // 1/60 s so that they (and their screenshots) come out the same every time; the others
    // follow the clock.
    const bool fixed_frames =
        opt.mode == RunMode::Headless || (opt.mode == RunMode::Offscreen && (opt.script || opt.frames || opt.seconds));
    StateReport report;
    report.add_section(game_statics_section);
    ScriptPlayer player(engine, report, std::move(commands));
    long long frame = 0;
    double run_time = 0;
    auto last = std::chrono::steady_clock::now();
    while (true) {
        if (opt.frames && frame >= *opt.frames) break;
        if (opt.seconds && run_time + 1e-9 >= *opt.seconds) break;
        if (!player.run_due(run_time)) break;
        double dt = headless_frame;
        if (!fixed_frames) {
            auto now = std::chrono::steady_clock::now();
            if (frame > 0) dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine.frame(dt);
        ++frame;
        run_time = fixed_frames ? static_cast<double>(frame) * headless_frame : run_time + dt;
        if (engine.device().quit_requested()) break;
    }

    int code = 0;
    if (opt.screenshot && !write_last_frame(engine, *opt.screenshot)) {
        std::fprintf(stderr, "skyhaul: the screenshot %s was not written (see the log)\n", opt.screenshot->string().c_str());
        code = exit_failed;
    }
    if (player.failed()) {
        std::fprintf(stderr, "skyhaul: %s: %s\n", opt.script->string().c_str(), player.error().c_str());
        code = exit_script;
    }
    if (opt.state) {
        std::string why;
        if (!report.write(engine, *opt.state, why)) {
            std::fprintf(stderr, "skyhaul: %s\n", why.c_str());
            code = code ? code : exit_failed;
        }
    }
    return code;
}

}  // namespace sky::app
