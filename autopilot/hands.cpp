/*
 * Turns what should be pressed into keyboard changes and pointer Down and Up events. Keys and
 * fingers are remembered between calls, so asking again for the same state sends nothing, and
 * let_go can lift whatever is still down. Buttons are found through Eyes and aimed at with aim_at
 * before a finger goes down. Key changes are also logged until forget_changes, and made answers
 * from that log.
 */
#include "autopilot/hands.h"

#include "autopilot/eyes.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/ui/ui_probe.h"

namespace sky::autopilot {
bool Hands::made(std::string_view key, bool down) const {
    for (const auto& [name, d] : changes_)
        if (name == key && d == down) return true;
    return false;
}

void Hands::key(const std::string& name, bool on) {
    bool& held = keys_[name];
    if (held == on) return;
    held = on;
    changes_.emplace_back(name, on);
    if (on) engine_.keyboard().press(name);
    else engine_.keyboard().release(name);
}

// The lowest unused id from first_finger up: with 40 and 42 held it gives 41.
int Hands::free_id() const {
    for (int id = first_finger;; ++id) {
        bool used = false;
        for (const auto& [name, f] : fingers_) used = used || f.id == id;
        if (!used) return id;
    }
}

// Down and Up are queued together, so no finger is recorded and the id is free again at once.
bool Hands::click(std::string_view tail) {
    GameObject* o = eyes_.find(tail);
    if (!o || !o->active_in_hierarchy()) return false;
    PointerAim aim = aim_at(engine_, *o);
    if (!aim.problem.empty()) return false;
    const int id = free_id();
    engine_.pointers().push({PointerEvent::Type::Down, id, aim.point});
    engine_.pointers().push({PointerEvent::Type::Up, id, aim.point});
    return true;
}

// True means the button is in the state asked for, even if nothing had to be sent.
bool Hands::hold(std::string_view tail, bool on) {
    auto it = fingers_.find(std::string(tail));
    if (!on) {
        if (it == fingers_.end()) return true;
        // Lifted with the id and point it went down with, without looking the button up, so this
        // works after the button has gone from the screen.
        engine_.pointers().push({PointerEvent::Type::Up, it->second.id, it->second.at});
        fingers_.erase(it);
        return true;
    }
    if (it != fingers_.end()) return true;
    GameObject* o = eyes_.find(tail);
    if (!o || !o->active_in_hierarchy()) return false;
    PointerAim aim = aim_at(engine_, *o);
    if (!aim.problem.empty()) return false;
    Finger f{free_id(), aim.point};
    engine_.pointers().push({PointerEvent::Type::Down, f.id, f.at});
    fingers_.emplace(std::string(tail), f);
    return true;
}

void Hands::let_go() {
    for (auto& [name, held] : keys_)
        if (held) {
            // Logged like any other change, so made also recognises these releases.
            changes_.emplace_back(name, false);
            engine_.keyboard().release(name);
            held = false;
        }
    for (const auto& [name, f] : fingers_) engine_.pointers().push({PointerEvent::Type::Up, f.id, f.at});
    fingers_.clear();
}

}  // namespace sky::autopilot
