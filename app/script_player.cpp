#include "app/script_player.h"

#include "app/object_lookup.h"
#include "engine/engine.h"

namespace sky::app {

bool ScriptPlayer::run_due(double run_time) {
    // A tap holds its key for exactly one frame.
    for (const auto& key : tapped_) engine_.keyboard().release(key);
    tapped_.clear();
    constexpr double tolerance = 1e-9;
    while (next_ < commands_.size() && commands_[next_].time <= run_time + tolerance) {
        execute(commands_[next_++]);
        if (quit_ || failed()) return false;
    }
    return true;
}

void ScriptPlayer::fail(const ScriptCommand& cmd, const std::string& why) {
    error_ = "line " + std::to_string(cmd.line) + " (\"" + cmd.text + "\"): " + why;
}

void ScriptPlayer::execute(const ScriptCommand& cmd) {
    switch (cmd.verb) {
        case Verb::KeyDown: engine_.keyboard().press(cmd.args[0]); break;
        case Verb::KeyUp: engine_.keyboard().release(cmd.args[0]); break;
        case Verb::Tap:
            engine_.keyboard().press(cmd.args[0]);
            tapped_.push_back(cmd.args[0]);
            break;
        case Verb::Watch: {
            LookupResult found = lookup_object(engine_.scene(), cmd.args[0]);
            if (!found.object) return fail(cmd, found.error);
            Watch w{cmd.args[0], found.object, {}, {}};
            if (cmd.args.size() >= 3) {
                w.component = cmd.args[1];
                w.fields.assign(cmd.args.begin() + 2, cmd.args.end());
            }
            if (std::string why = report_.add_watch(std::move(w)); !why.empty()) return fail(cmd, why);
            break;
        }
        case Verb::State: {
            std::string why;
            if (!report_.write(engine_, cmd.args[0], why)) return fail(cmd, why);
            break;
        }
        case Verb::Quit: quit_ = true; break;
        default: return fail(cmd, std::string("'") + verb_name(cmd.verb) + "' needs the UI, which this build does not have");
    }
}

}  // namespace sky::app
