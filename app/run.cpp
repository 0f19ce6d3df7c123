#include "app/run.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/asset_paths.h"
#include "app/options.h"
#include "app/script.h"
#include "app/script_player.h"
#include "app/state_report.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/services/device.h"

namespace sky::app {
namespace {

constexpr int exit_usage = 2;
constexpr int exit_failed = 1;
constexpr int exit_script = 3;
constexpr double headless_frame = 1.0 / 60.0;
constexpr const char* default_scene = "scenes/demo.json";

int usage_error(const std::string& message) {
    std::fprintf(stderr, "skyhaul: %s\n", message.c_str());
    return exit_usage;
}

bool read_text(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

bool folder_exists_for(const std::filesystem::path& file) {
    std::error_code ec;
    auto parent = file.parent_path();
    return parent.empty() || std::filesystem::is_directory(parent, ec);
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
        std::string text;
        if (!read_text(*opt.script, text)) return usage_error("cannot read the script " + opt.script->string());
        ParsedScript script = parse_script(text);
        if (!script.error.empty()) return usage_error(opt.script->string() + ": " + script.error);
        commands = std::move(script.commands);
    }
    for (const auto* file : {&opt.state, &opt.screenshot})
        if (*file && !folder_exists_for(**file))
            return usage_error("the folder for " + (*file)->string() + " does not exist");
    if (opt.mode != RunMode::Headless)
        return usage_error("this build has no window or offscreen drawing yet; run it with --headless");
    if (opt.screenshot) return usage_error("--screenshot needs drawing, which --headless does not do");

    std::optional<std::filesystem::path> assets = find_assets();
    if (!assets) return usage_error("cannot find the assets folder (set SKYHAUL_ASSETS to it)");
    std::filesystem::path scene = opt.scene ? *opt.scene : std::filesystem::path(default_scene);
    {
        std::error_code ec;
        std::filesystem::path resolved = scene.is_absolute() || std::filesystem::exists(scene, ec) ? scene : *assets / scene;
        std::ifstream probe(resolved);
        if (!probe) return usage_error("cannot read the scene " + scene.string());
    }

    EngineConfig config;
    config.data_root = opt.data_dir;
    config.asset_root = *assets;
    config.seed = opt.seed;
    Engine engine(config);
    if (!engine.load_scene_now(scene)) {
        std::fprintf(stderr, "skyhaul: the scene %s failed to load\n", scene.string().c_str());
        return exit_failed;
    }

    StateReport report;
    ScriptPlayer player(engine, report, std::move(commands));
    long long frame = 0;
    while (true) {
        if (opt.frames && frame >= *opt.frames) break;
        double run_time = static_cast<double>(frame) * headless_frame;
        if (opt.seconds && run_time + 1e-9 >= *opt.seconds) break;
        if (!player.run_due(run_time)) break;
        engine.frame(headless_frame);
        ++frame;
        if (engine.device().quit_requested()) break;
    }

    int code = 0;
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
