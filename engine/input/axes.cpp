/*
 * Turns held keys into smoothed axis values. Each update resolves an axis's two key names, through
 * InputBindings where an action is defined there, forms a raw direction from them and moves the
 * stored value towards it. Readers get the value of the last update, so a key pressed since then
 * does not show yet. The resolved names are kept as views and looked up again when the bindings or
 * their revision change.
 */
#include "engine/input/axes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/bindings.h"

namespace sky {
namespace {

// Returning the target itself once it is within a step makes values land exactly, with no
// overshoot or jitter around it.
float move_towards(float from, float to, float max_step) {
    if (std::abs(to - from) <= max_step) return to;
    return from + (to > from ? max_step : -max_step);
}

}  // namespace

float smooth_axis(float value, float raw, const AxisSettings& s, float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    // A value that is not finite would otherwise stay so in every later frame.
    if (!std::isfinite(value)) value = 0;
    if (raw != 0) {
        // With sensitivity 3 and dt 0.1, a value of 0.8 reversed to raw -1 becomes -0.3 with snap
        // and 0.5 without.
        if (s.snap && value != 0 && (value > 0) != (raw > 0)) value = 0;
        return move_towards(value, raw, s.sensitivity * dt);
    }
    return move_towards(value, 0, s.gravity * dt);
}

InputAxes::InputAxes(Engine& engine) : engine_(engine) {
    define({"Horizontal", "Left", "Right"});
    define({"Vertical", "Down", "Up"});
}

// The name is the identity, so a second define overwrites in place.
void InputAxes::define(AxisSettings settings) {
    auto replaced = std::find_if(axes_.begin(), axes_.end(), [&](const Axis& a) { return a.settings.name == settings.name; });
    if (replaced != axes_.end()) *replaced = Axis{std::move(settings)};
    else axes_.push_back(Axis{std::move(settings)});
    // The kept keys may view the axes' own key names, which a growing list moves.
    for (auto& a : axes_) a.keys_from = nullptr;
}

const InputAxes::Axis* InputAxes::find(std::string_view name) const {
    for (const auto& a : axes_)
        if (a.settings.name == name) return &a;
    return nullptr;
}

const InputAxes::Axis* InputAxes::find_or_warn(std::string_view name) const {
    if (const Axis* a = find(name)) return a;
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        // Remembered so that a name read every frame does not fill the log.
        warned_.emplace_back(name);
        Log::error("no input axis named '" + std::string(name) + "'");
    }
    return nullptr;
}

float InputAxes::axis(std::string_view name) const {
    const Axis* a = find_or_warn(name);
    return a ? a->value : 0.0f;
}

float InputAxes::axis_raw(std::string_view name) const {
    const Axis* a = find_or_warn(name);
    return a ? a->raw : 0.0f;
}

// Returns a view of key or of the bindings' name, so key must outlive it. A defined action without
// a key gives an empty name, not the fallback key.
std::string_view InputAxes::key_for(const std::string& action, const std::string& key) const {
    if (action.empty()) return key;
    const InputBindings* b = engine_.system<InputBindings>();
    return b && b->defined(action) ? b->key_name(action) : std::string_view(key);
}

void InputAxes::update(const Keyboard& keys, float dt) {
    const InputBindings* bindings = engine_.system<InputBindings>();
    const std::uint64_t revision = bindings ? bindings->revision() : 0;
    for (auto& a : axes_) {
        // Without bindings both pointers are null and would compare equal, even just after define
        // cleared keys_from, so that case looks the keys up every time.
        if (a.keys_from != bindings || a.keys_revision != revision || !bindings) {
            a.plus = key_for(a.settings.positive_action, a.settings.positive_key);
            a.minus = key_for(a.settings.negative_action, a.settings.negative_key);
            a.keys_from = bindings;
            a.keys_revision = revision;
        }
        const std::string_view plus = a.plus, minus = a.minus;
        // Both keys held cancel out, as they do for a player pressing both arrows.
        float raw = (!plus.empty() && keys.held(plus) ? 1.0f : 0.0f) - (!minus.empty() && keys.held(minus) ? 1.0f : 0.0f);
        a.raw = raw;
        a.value = smooth_axis(a.value, raw, a.settings, dt);
    }
}

// Unscaled: the axes must still move in a paused menu or in slow motion.
void InputAxes::input_phase() { update(engine_.keyboard(), engine_.time().unscaled_delta_time()); }

InputAxes& input_axes(Engine& engine) {
    if (InputAxes* a = engine.system<InputAxes>()) return *a;
    return engine.add_system<InputAxes>(engine);
}

float get_axis(Engine& engine, std::string_view name) { return input_axes(engine).axis(name); }

float get_axis_raw(Engine& engine, std::string_view name) { return input_axes(engine).axis_raw(name); }

}  // namespace sky
