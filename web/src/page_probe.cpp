// What the page's tests ask of the running game, as JSON: where a pointer must go to reach a UI
// object (in CSS pixels of the page), and a state report like the desktop's, on demand.
#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/object_lookup.h"
#include "app/state_report.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/input/gamepad.h"
#include "engine/ui/ui_probe.h"
#include "game/canvas_handler.h"

namespace {

sky::Engine* running_engine() {
    auto* controller = sky::game::canvas_handler::instance;
    return controller ? &controller->engine() : nullptr;
}

const char* answer(const nlohmann::json& j) {
    static std::string text;
    text = j.dump();
    return text.c_str();
}

}  // namespace

extern "C" {

// {"x":…, "y":…} in window pixels for the object's pointer target, or {"problem": "…"}.
EMSCRIPTEN_KEEPALIVE const char* skyhaul_aim(const char* path) {
    sky::Engine* engine = running_engine();
    if (!engine) return answer({{"problem", "the game is not running"}});
    sky::app::LookupResult found = sky::app::lookup_object(engine->scene(), path);
    if (!found.object) return answer({{"problem", found.error}});
    sky::PointerAim aim = sky::aim_at(*engine, *found.object);
    if (!aim.problem.empty()) return answer({{"problem", aim.problem}});
    return answer({{"x", aim.point.x}, {"y", aim.point.y}});
}

// The state report now, watching one object's component fields ("Field Field …"); empty
// arguments watch nothing. With the game controller's state.
EMSCRIPTEN_KEEPALIVE const char* skyhaul_report(const char* path, const char* component, const char* fields) {
    sky::Engine* engine = running_engine();
    if (!engine) return answer({{"problem", "the game is not running"}});
    sky::app::StateReport report;
    if (path && *path) {
        sky::app::LookupResult found = sky::app::lookup_object(engine->scene(), path);
        if (!found.object) return answer({{"problem", found.error}});
        sky::app::Watch watch{path, sky::Ref<sky::GameObject>(found.object), component ? component : "", {}};
        std::istringstream names(fields ? fields : "");
        for (std::string f; names >> f;) watch.fields.push_back(f);
        if (std::string why = report.add_watch(std::move(watch)); !why.empty()) return answer({{"problem", why}});
    }
    nlohmann::json j = report.build(*engine);
    // The controller as the game has it (the browser's gamepad API through SDL).
    const sky::Gamepad& pad = engine->gamepad();
    j["gamepad"] = {{"connected", pad.connected()}, {"in_use", pad.in_use()}, {"name", pad.name()}};
    return answer(j);
}
}
