/*
 * Holds the default keys and pad inputs of the game's actions and registers them with the engine's
 * bindings. game_bindings does this once and ties the two flight axes to their actions;
 * use_scene_key can then replace a single default.
 */
#include "hub/game_actions.h"

#include <iterator>

#include "engine/input/axes.h"
#include "engine/input/key_codes.h"

namespace sky::hub {
namespace {

using C = BindingContext;
namespace k = keycode;

// Each row gives action, context, default key and, where there is one, pad input; a key of 0 means
// pad only. Space can serve both EngineUp and ConfirmAlt because their contexts differ.
constexpr ActionSpec specs[] = {
    {action::StickForward, C::Flight, 'w'},
    {action::StickBack, C::Flight, 's'},
    {action::StickLeft, C::Flight, 'a'},
    {action::StickRight, C::Flight, 'd'},
    {action::TurnLeft, C::Flight, 'q'},
    {action::TurnRight, C::Flight, 'e'},
    {action::EngineUp, C::Flight, k::space},
    {action::EngineDown, C::Flight, 'c'},
    {action::Climb, C::Flight, k::up, pad::righttrigger},
    {action::Descend, C::Flight, k::down, pad::lefttrigger},
    {action::SlideLeft, C::Flight, k::left, pad::leftshoulder},
    {action::SlideRight, C::Flight, k::right, pad::rightshoulder},
    {action::Fire, C::Flight, 'f'},
    {action::Spray, C::Flight, 'x'},
    {action::Drop, C::Flight, 'z'},
    {action::MissionButton, C::Flight, 0, pad::a},
    {action::Gun, C::Flight, 'v', pad::x},
    {action::Rockets, C::Flight, 'r', pad::y},
    {action::Missions, C::Flight, 0, pad::dpup},
    {action::Light, C::Flight, 0, pad::dpdown},
    {action::Pause, C::Anywhere, 'p', pad::start},
    {action::Sound, C::Anywhere, 'm'},
    {action::Fullscreen, C::Anywhere, k::f11},
    {action::Screenshot, C::Anywhere, k::f12},
    {action::Confirm, C::Menu, k::enter},
    {action::ConfirmAlt, C::Menu, k::space},
    {action::Banners, C::Menu, 'g'},
};

}  // namespace

const ActionSpec* game_actions(std::size_t& count) {
    count = std::size(specs);
    return specs;
}

void use_scene_key(InputBindings& bindings, std::string_view action, std::string_view key_name) {
    const BindableKey* key = bindable_key(key_name);
    if (!key) return;
    for (const ActionSpec& s : bindings.actions())
        if (s.name == action && s.default_key != key->code) {
            // The copy keeps the context and pad input and changes only the key. The loop ends
            // right after define, since that may alter the list being walked.
            ActionSpec changed = s;
            changed.default_key = key->code;
            bindings.define(changed);
            return;
        }
}

InputBindings& game_bindings(Engine& engine) {
    InputBindings& b = input_bindings(engine);
    // Banners is the table's last row, so finding it means all rows are in. Without this check a
    // later call would put the table's defaults back over the scene's keys.
    if (b.defined(action::Banners)) return b;
    for (const ActionSpec& s : specs) b.define(s);
    InputAxes& axes = input_axes(engine);
    // The negative action pulls the axis toward -1 and the positive toward 1, the end values the
    // flight code tests for.
    axes.define({.name = "Horizontal", .negative_key = "Left", .positive_key = "Right",
                 .negative_action = std::string(action::SlideLeft), .positive_action = std::string(action::SlideRight)});
    axes.define({.name = "Vertical", .negative_key = "Down", .positive_key = "Up",
                 .negative_action = std::string(action::Descend), .positive_action = std::string(action::Climb)});
    return b;
}

}  // namespace sky::hub
