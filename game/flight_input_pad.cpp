// A game controller in flight: the left stick works the on-screen joystick as a finger would,
// the triggers, shoulders and face buttons press the HUD's own buttons (Start pauses, with the
// pause key: game/screens.cpp). Every press goes through the pointer queue at the button's aim point, so the
// controller can do no more than a finger on the buttons the player sees. The right stick turns
// (see build_commands); B and Back are the back key (the engine's doing); menus are the focus's.
#include <algorithm>
#include <iterator>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_probe.h"
#include "engine/ui/ui_system.h"
#include "game/flight_input.h"
#include "engine/input/bindings.h"
#include "engine/services/store.h"
#include "hub/game_actions.h"
#include "hub/showing.h"
#include "helicopter/simple_touch_controller.h"

namespace sky::game {
namespace {

constexpr float trigger_pressed = 0.35f;
constexpr int stick_pointer = Gamepad::pointer_base + 20;

bool pad_pressed(const Gamepad& pad, std::string_view input) {
    if (input.empty()) return false;
    if (Gamepad::is_axis_name(input)) return pad.axis(input) > trigger_pressed;
    return pad.held(input);
}

}  // namespace

// Controller input (the player's binding of an action: RT, LT, LB, RB, A, X, Y, up and down by
// default) and the HUD button it presses: the first of the buttons (paths under GamePlay) that a
// pointer can reach at that moment. The gun and rocket buttons are found by name, whatever key
// the keyboard uses for them.
const FlightInput::PadBinding FlightInput::pad_bindings[] = {
    {hub::action::Climb, {"SpeedUpClick"}},
    {hub::action::Descend, {"SpeedDownClick"}},
    {hub::action::SlideLeft, {"LeftTurnClick"}},
    {hub::action::SlideRight, {"RightTurnClick"}},
    {hub::action::MissionButton, {"FireBtn/ShootMissile", "WaterBtn/StartSprayWater", "DropBtn/DropObject"}},
    {hub::action::Gun, {"GunBtn"}},
    {hub::action::Rockets, {"RocketBtn"}},
    {hub::action::Missions, {"MissionsBtn/OpenMissionsPanel"}},
    {hub::action::Light, {"Blinker"}},
};

void FlightInput::GamepadInput() {
    Engine& engine = hub_.engine();
    Gamepad& pad = engine.gamepad();
    const Ref<GameObject>& GamePlay = hub_.GamePlay;
    const bool flying = hub::showing(GamePlay) && pad.connected() > 0;
    if (!flying && !stick_.down && std::none_of(std::begin(pad_holds_), std::end(pad_holds_), [](const PadHold& h) { return h.down; }))
        return;  // nothing to press and nothing to let go of
    const InputBindings& bindings = hub::game_bindings(engine);
    for (std::size_t i = 0; i < std::size(pad_bindings); ++i) {
        PadHold& hold = pad_holds_[i];
        const bool want = flying && pad_pressed(pad, bindings.pad_name(pad_bindings[i].action));
        const int id = Gamepad::pointer_base + 1 + static_cast<int>(i);
        if (want && !hold.down) {
            for (const char* path : pad_bindings[i].buttons) {
                if (!path) break;
                GameObject* button = GamePlay->find_child(path);
                if (!button) continue;
                PointerAim aim = aim_at(engine, *button);
                if (!aim.problem.empty()) continue;
                engine.pointers().push({PointerEvent::Type::Down, id, aim.point});
                hold = {true, aim.point};
                break;
            }
        } else if (!want && hold.down) {
            engine.pointers().push({PointerEvent::Type::Up, id, hold.point});
            hold.down = false;
        }
    }
    pad_stick(flying);
}

const hub::settings::StickShape& FlightInput::stick_shape() {
    const Store& store = hub_.engine().store();
    if (stick_store_ != &store || stick_writes_ != store.write_count()) {
        stick_shape_ = hub::settings::stick_shape(store);
        stick_store_ = &store;
        stick_writes_ = store.write_count();
    }
    return stick_shape_;
}

// The left stick as a finger on the joystick's drag area: down at its centre, moved to where
// the knob would be for the stick's deflection, lifted when the stick comes back to rest. The
// player's dead zone (worn sticks rest a little off centre), sensitivity and invert shape it
// first; past the dead zone the joystick's own dead zone decides, as it does for a finger.
void FlightInput::pad_stick(bool flying) {
    Engine& engine = hub_.engine();
    const Gamepad& pad = engine.gamepad();
    float x = 0, forward = 0;
    hub::settings::shape_stick(stick_shape(), pad.axis("leftx"), pad.axis("lefty"), x, forward);
    const bool pushed = flying && (x != 0 || forward != 0);
    DragArea* area = STC ? STC->game_object().get_component_in_parent<DragArea>() : nullptr;
    if (stick_.down) {
        ++stick_.frames;
        // The drag ended without us (the joystick was hidden): start afresh next time.
        const bool lost = !area || (stick_.frames > 2 && !area->holds(stick_pointer));
        if (!pushed || lost) {
            engine.pointers().push({PointerEvent::Type::Up, stick_pointer, stick_.position});
            stick_.down = false;
            return;
        }
    } else {
        if (!pushed || !area) return;
        PointerAim aim = aim_at(engine, area->game_object());
        if (!aim.problem.empty() || aim.target != area) return;
        engine.pointers().push({PointerEvent::Type::Down, stick_pointer, aim.point});
        stick_ = {true, aim.point, aim.point, area->knob_offset(), 0};
    }
    float ppu = 1;
    if (UiSystem* ui = engine.system<UiSystem>())
        if (const UiElement* e = ui->element_of(area->game_object())) ppu = e->pixels_per_unit;
    // The drag area's position: 0 fully right or forward, 1 fully left or back, 0.5 at rest.
    const Vec2 wanted((1 - x) * 0.5f, (1 - forward) * 0.5f);
    const Vec2 move = (area->offset_for(wanted) - stick_.press_offset) * ppu;
    stick_.position = stick_.press_point + Vec2(move.x, -move.y);
    engine.pointers().push({PointerEvent::Type::Move, stick_pointer, stick_.position});
}

void FlightInput::skip_hud_focus() {
    if (UiFocus* focus = ui_focus(hub_.engine()); focus && hub_.GamePlay) focus->skip_under(*hub_.GamePlay);
}

}  // namespace sky::game
