/*
 * Plays a time-ordered list of parsed commands into the engine as key, controller and pointer
 * input, and as watches, reports and screenshots. Once a frame, run_due lets go of the last call's
 * taps, then hands the due commands to execute until none is left, the script quits or a command
 * fails. Pointer commands look up their object, ask where it can be hit and queue events there; a
 * press or drag leaves an entry in held_, which a later release needs. Handlers report failure
 * through error_, which run_due checks after each command.
 */
#include "app/script_player.h"

#include <algorithm>
#include <cstdlib>

#include "app/object_lookup.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/render/screenshot.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_probe.h"
#include "engine/ui/ui_system.h"

namespace sky::app {

// Scans the whole list whatever the times say. Of several seeds the last one counts, while store
// lines add up: "store" followed by "store coins 50" gives own_store true and one pair, and
// "store" alone gives an empty store. Arguments are indexed unchecked, so their number must
// already have been verified.
ReplayStart replay_start(const std::vector<ScriptCommand>& commands) {
    ReplayStart start;
    for (const auto& cmd : commands) {
        if (cmd.verb == Verb::Seed) start.seed = std::strtoull(cmd.args[0].c_str(), nullptr, 10);
        if (cmd.verb != Verb::Store) continue;
        start.own_store = true;
        if (cmd.args.size() == 2) start.store.emplace_back(cmd.args[0], static_cast<int>(std::strtol(cmd.args[1].c_str(), nullptr, 10)));
    }
    return start;
}

bool ScriptPlayer::run_due(double run_time) {
    // A tap holds its key for exactly one frame.
    for (const auto& key : tapped_) engine_.keyboard().release(key);
    tapped_.clear();
    for (const auto& button : pad_tapped_) engine_.gamepad().release(button);
    pad_tapped_.clear();
    // Summed frame times drift: ten steps of 0.1 give 0.9999999999999999, and without the margin a
    // command at time 1 would slip to the next frame.
    constexpr double tolerance = 1e-9;
    while (next_ < commands_.size() && commands_[next_].time <= run_time + tolerance) {
        // The cursor moves on before the command runs, so a command that fails or quits is not run
        // again by a later call.
        execute(commands_[next_++]);
        if (quit_ || failed()) return false;
    }
    return true;
}

void ScriptPlayer::fail(const ScriptCommand& cmd, const std::string& why) {
    error_ = "line " + std::to_string(cmd.line) + " (\"" + cmd.text + "\"): " + why;
}

void ScriptPlayer::execute(const ScriptCommand& cmd) {
    const bool pad_input = cmd.verb == Verb::PadDown || cmd.verb == Verb::PadUp || cmd.verb == Verb::PadTap ||
                           cmd.verb == Verb::PadAxis;
    if (pad_input && engine_.gamepad().connected() == 0) return fail(cmd, "no controller is plugged in (pad_plug first)");
    switch (cmd.verb) {
        case Verb::KeyDown: engine_.keyboard().press(cmd.args[0]); break;
        case Verb::KeyUp: engine_.keyboard().release(cmd.args[0]); break;
        case Verb::Tap:
            engine_.keyboard().press(cmd.args[0]);
            tapped_.push_back(cmd.args[0]);
            break;
        case Verb::Click: click(cmd); break;
        case Verb::Press: press(cmd); break;
        case Verb::Release: release(cmd, false); break;
        case Verb::Drag: drag(cmd); break;
        case Verb::DragEnd: release(cmd, true); break;
        case Verb::Screenshot: screenshot(cmd); break;
        case Verb::Watch: {
            LookupResult found = lookup_object(engine_.scene(), cmd.args[0]);
            if (!found.object) return fail(cmd, found.error);
            Watch w{cmd.args[0], found.object, {}, {}};
            // Fields are kept only when a component and at least one field are given; with fewer
            // arguments the component stays empty and the object alone is watched.
            if (cmd.args.size() >= 3) {
                w.component = cmd.args[1];
                w.fields.assign(cmd.args.begin() + 2, cmd.args.end());
            }
            // An empty string from add_watch means accepted. The callback comes after this check,
            // so a recording is not told of a refused watch.
            if (std::string why = report_.add_watch(std::move(w)); !why.empty()) return fail(cmd, why);
            if (on_watch) on_watch(cmd);
            break;
        }
        case Verb::State: {
            std::string why;
            if (!report_.write(engine_, cmd.args[0], why)) return fail(cmd, why);
            break;
        }
        case Verb::Quit: quit_ = true; break;
        case Verb::Dt: frame_dt_ = std::strtod(cmd.args[0].c_str(), nullptr); break;
        case Verb::Seed:
        case Verb::Store: break;  // taken before the run starts
        // The script's controller is device 0 of the engine's controller input.
        case Verb::PadPlug: engine_.gamepad().connect(0, cmd.args.empty() ? "Scripted controller" : cmd.args[0]); break;
        case Verb::PadUnplug: engine_.gamepad().disconnect(0); break;
        case Verb::PadDown: engine_.gamepad().press(cmd.args[0]); break;
        case Verb::PadUp: engine_.gamepad().release(cmd.args[0]); break;
        case Verb::PadTap:
            engine_.gamepad().press(cmd.args[0]);
            pad_tapped_.push_back(cmd.args[0]);
            break;
        case Verb::PadAxis: engine_.gamepad().set_axis(cmd.args[0], std::strtof(cmd.args[1].c_str(), nullptr)); break;
    }
}

// On null the error is already recorded, so callers just return.
GameObject* ScriptPlayer::find(const ScriptCommand& cmd) {
    LookupResult found = lookup_object(engine_.scene(), cmd.args[0]);
    if (!found.object) fail(cmd, found.error);
    return found.object;
}

// One object can be pressed and dragged at the same time, so both the object and the kind must
// match. The result points into held_ and is stale after any push_back or erase there.
ScriptPlayer::HeldPointer* ScriptPlayer::held_for(const GameObject* object, bool drag) {
    for (auto& h : held_)
        if (h.object.get() == object && h.drag == drag) return &h;
    return nullptr;
}

// Fingers of their own, so a scripted hold and a scripted drag can run at once.
int ScriptPlayer::free_pointer_id() const {
    // Takes the lowest unused number from 1 up: with 1 and 3 held, the next is 2.
    for (int id = 1;; ++id)
        if (std::none_of(held_.begin(), held_.end(), [id](const HeldPointer& h) { return h.id == id; })) return id;
}

void ScriptPlayer::pointer(PointerEvent::Type type, int id, Vec2 at) {
    engine_.pointers().push({type, id, at});
}

// Down and up are queued together, so the pointer never enters held_ and a second click in the
// same frame may use the same id.
void ScriptPlayer::click(const ScriptCommand& cmd) {
    GameObject* o = find(cmd);
    if (!o) return;
    PointerAim aim = aim_at(engine_, *o);
    if (!aim.problem.empty()) return fail(cmd, "cannot click: " + aim.problem);
    int id = free_pointer_id();
    pointer(PointerEvent::Type::Down, id, aim.point);
    pointer(PointerEvent::Type::Up, id, aim.point);
}

void ScriptPlayer::press(const ScriptCommand& cmd) {
    GameObject* o = find(cmd);
    if (!o) return;
    if (held_for(o, false)) return fail(cmd, o->path() + " is already pressed");
    PointerAim aim = aim_at(engine_, *o);
    if (!aim.problem.empty()) return fail(cmd, "cannot press: " + aim.problem);
    int id = free_pointer_id();
    pointer(PointerEvent::Type::Down, id, aim.point);
    held_.push_back({id, Ref<GameObject>(o), aim.point, aim.point, {0, 0}, false});
}

void ScriptPlayer::release(const ScriptCommand& cmd, bool drag) {
    GameObject* o = find(cmd);
    if (!o) return;
    HeldPointer* h = held_for(o, drag);
    if (!h) return fail(cmd, o->path() + (drag ? " is not being dragged" : " was not pressed") + " by this script");
    // Lifted where it is; a hold already ended by hiding stays ended.
    pointer(PointerEvent::Type::Up, h->id, h->position);
    // Copied out because h points into held_, whose elements shift while erase_if is still
    // comparing.
    int id = h->id;
    std::erase_if(held_, [id](const HeldPointer& x) { return x.id == id; });
}

void ScriptPlayer::drag(const ScriptCommand& cmd) {
    GameObject* o = find(cmd);
    if (!o) return;
    Vec2 wanted(std::strtof(cmd.args[1].c_str(), nullptr), std::strtof(cmd.args[2].c_str(), nullptr));
    if (wanted.x < 0 || wanted.x > 1 || wanted.y < 0 || wanted.y > 1) return fail(cmd, "X and Y are positions from 0 to 1");
    HeldPointer* h = held_for(o, true);
    DragArea* area = nullptr;
    if (h) {
        area = o->get_component_in_parent<DragArea>();
        // Hidden since: that drag is over; this one starts afresh.
        if (!area || !area->holds(h->id)) {
            // The area has dropped this finger, but its up event was never sent. It goes out
            // before the entry is erased, since the new drag below may take the same id.
            pointer(PointerEvent::Type::Up, h->id, h->position);
            int id = h->id;
            std::erase_if(held_, [id](const HeldPointer& x) { return x.id == id; });
            h = nullptr;
        }
    }
    if (!h) {
        PointerAim aim = aim_at(engine_, *o);
        if (!aim.problem.empty()) return fail(cmd, "cannot drag: " + aim.problem);
        area = dynamic_cast<DragArea*>(aim.target);
        if (!area) return fail(cmd, "cannot drag: " + o->path() + " is not a drag area");
        int id = free_pointer_id();
        pointer(PointerEvent::Type::Down, id, aim.point);
        held_.push_back({id, Ref<GameObject>(o), aim.point, aim.point, area->knob_offset(), true});
        // Taken after the push_back, which may have moved the whole vector.
        h = &held_.back();
    }
    float ppu = 1;
    if (UiSystem* ui = engine_.system<UiSystem>())
        if (const UiElement* e = ui->element_of(area->game_object())) ppu = e->pixels_per_unit;
    // Measured from the press point, not the last position, so repeated drags don't add up errors.
    // The offset is scaled to pixels and its y is flipped for the pointer: a target offset of (30,
    // 20) from a press offset of (0, 0) at 2 pixels per unit moves a finger pressed at (100, 500)
    // to (160, 460).
    Vec2 move = (area->offset_for(wanted) - h->press_offset) * ppu;
    h->position = h->press_point + Vec2(move.x, -move.y);
    pointer(PointerEvent::Type::Move, h->id, h->position);
}

void ScriptPlayer::screenshot(const ScriptCommand& cmd) {
    if (!request_screenshot(engine_, cmd.args[0]))
        fail(cmd, "the screenshot " + cmd.args[0] + " cannot be taken: this run draws nothing (--headless); use --offscreen");
}

}  // namespace sky::app
