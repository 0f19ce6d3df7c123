// The soak: the headless game under random player input (keys, clicks on the buttons showing,
// drags on the stick) for a stretch of game time. It samples resident memory once a game minute
// and prints the curve, and fails on any error line in the log or a stuck state (no enabled
// button showing for two game minutes).
//   soak [--game-seconds N] [--seed N] [--data-dir DIR] [--max-growth-mb N]
// --max-growth-mb also fails the run when memory after the warm-up (the first tenth) grows by
// more than N MiB; the short form in the test suite leaves it out.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/asset_paths.h"
#include "app/script.h"
#include "app/script_player.h"
#include "app/state_report.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/input/axes.h"
#include "engine/particles/particle_world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/services/device.h"
#include "engine/services/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/ui_probe.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace sky;

double rss_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

struct Args {
    double game_seconds = 3600;
    unsigned seed = 1;
    std::string data_dir;
    double max_growth_mb = -1;
};

Args parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--game-seconds") a.game_seconds = std::atof(v.c_str());
        else if (k == "--seed") a.seed = static_cast<unsigned>(std::atoi(v.c_str()));
        else if (k == "--data-dir") a.data_dir = v;
        else if (k == "--max-growth-mb") a.max_growth_mb = std::atof(v.c_str());
    }
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    Args args = parse(argc, argv);
    if (args.data_dir.empty()) {
        char pattern[] = "/tmp/skyhaul-soak-XXXXXX";
        args.data_dir = ::mkdtemp(pattern);
    }
    auto assets = app::find_assets();
    if (!assets) {
        std::fprintf(stderr, "soak: no assets folder\n");
        return 2;
    }
    Log::set_console(false);
    LogCapture log;
    set_links_logged_only(true);
    Engine engine(EngineConfig{.data_root = args.data_dir, .asset_root = *assets, .seed = args.seed});
    engine.pointers().window_size = Vec2(1280, 720);
    input_axes(engine);
    ui_system(engine);
    physics_world(engine);
    ParticleWorld::install(engine);
    AudioSystem::install(engine, true);
    RenderSystem::install(engine);
    if (!engine.load_scene_now("scenes/game.json")) {
        std::fprintf(stderr, "soak: the game scene failed to load\n");
        return 2;
    }

    std::mt19937 rng(args.seed);
    const char* keys[] = {"W", "S", "A", "D", "Up", "Down", "Left", "Right", "Space", "V", "G", "Escape"};
    app::StateReport report;
    std::vector<std::unique_ptr<app::ScriptPlayer>> players;  // each action lives a few frames
    std::vector<std::string> held;
    const double dt = 1.0 / 60.0;
    const long frames = static_cast<long>(args.game_seconds / dt);
    double last_button_seen = 0, worst_gap = 0;
    std::vector<std::pair<double, double>> curve;
    std::printf("soak: seed %u, %.0f s of game time\n", args.seed, args.game_seconds);
    for (long f = 0; f < frames; ++f) {
        double t = static_cast<double>(f) * dt;
        std::vector<ShowingItem> showing;
        list_showing(engine, showing);
        std::vector<GameObject*> buttons, drags;
        for (const auto& s : showing) {
            // Every button but the one that ends the game: the soak keeps playing.
            auto* b = s.object->get_component<Button>();
            if (b && b->accepts_pointers() && s.object->name() != "Quit_Yes") buttons.push_back(s.object);
            if (auto* d = s.object->get_component<DragArea>(); d && d->accepts_pointers()) drags.push_back(s.object);
        }
        if (!buttons.empty()) last_button_seen = t;
        worst_gap = std::max(worst_gap, t - last_button_seen);

        // About six actions a second, as a restless player.
        if (rng() % 10 == 0) {
            std::vector<app::ScriptCommand> cmds;
            int pick = static_cast<int>(rng() % 10);
            app::ScriptCommand c;
            if (pick < 4 && !buttons.empty()) {
                c.verb = app::Verb::Click;
                c.args = {buttons[rng() % buttons.size()]->path()};
            } else if (pick < 5 && !drags.empty()) {
                c.verb = app::Verb::Drag;
                std::uniform_real_distribution<float> u(0, 1);
                c.args = {drags[rng() % drags.size()]->path(), std::to_string(u(rng)), std::to_string(u(rng))};
                cmds.push_back(c);
                c = {};
                c.time = 0.3;
                c.verb = app::Verb::DragEnd;
                c.args = {cmds.back().args[0]};
            } else if (pick < 7) {
                c.verb = app::Verb::Tap;
                c.args = {keys[rng() % std::size(keys)]};
            } else {
                std::string k = keys[rng() % 8];
                c.verb = std::find(held.begin(), held.end(), k) == held.end() ? app::Verb::KeyDown : app::Verb::KeyUp;
                if (c.verb == app::Verb::KeyDown) held.push_back(k);
                else held.erase(std::find(held.begin(), held.end(), k));
                c.args = {k};
            }
            cmds.push_back(c);
            for (auto& x : cmds) x.time += t;
            players.push_back(std::make_unique<app::ScriptPlayer>(engine, report, std::move(cmds)));
        }
        // A refused click (covered by another panel) is a miss, not a fault.
        for (auto& p : players) p->run_due(t);
        if (players.size() > 16) players.erase(players.begin());
        engine.frame(dt);
        if (engine.device().quit_requested()) break;
        if (f % 3600 == 0) {
            curve.emplace_back(t, rss_mb());
            std::printf("soak: t=%6.0f s  rss=%7.1f MiB  objects=%zu\n", t, curve.back().second, engine.scene().roots().size());
            std::fflush(stdout);
        }
    }
    curve.emplace_back(args.game_seconds, rss_mb());
    std::printf("soak: t=%6.0f s  rss=%7.1f MiB (end)\n", args.game_seconds, curve.back().second);

    int failures = 0;
    for (const auto& line : log.lines())
        if (line.level == LogLevel::Error) {
            std::printf("soak: error line: %s\n", line.text.c_str());
            ++failures;
        }
    if (worst_gap > 120) {
        std::printf("soak: stuck: no enabled button showing for %.0f s\n", worst_gap);
        ++failures;
    }
    if (args.max_growth_mb >= 0 && curve.size() > 2) {
        double warm = curve[std::max<std::size_t>(1, curve.size() / 10)].second;
        double growth = curve.back().second - warm;
        std::printf("soak: memory after warm-up %+.1f MiB\n", growth);
        if (growth > args.max_growth_mb) ++failures;
    }
    std::printf("soak: %s\n", failures ? "FAILED" : "ok");
    return failures ? 1 : 0;
}
