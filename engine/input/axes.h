#pragma once
// Named input axes driven by a pair of keys, smoothed the way players expect from the common
// engine's defaults: the value moves toward the held direction at `sensitivity` units a second,
// falls back toward 0 at `gravity` units a second, and with `snap` a reversal jumps through 0.
// Values land exactly on -1, 0 and +1. The axes advance once per frame on unscaled time, so they
// keep working while the game is paused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace sky {

struct AxisSettings {
    std::string name;
    std::string negative_key;  // SDL key names
    std::string positive_key;
    float sensitivity = 3;
    float gravity = 3;
    bool snap = true;
    // Actions of the player's bindings: when the bindings define them, their keys replace the
    // two above.
    std::string negative_action;
    std::string positive_action;
};

// One frame of smoothing: the new value from the old one, the raw direction (-1, 0 or +1) and
// the frame's seconds.
float smooth_axis(float value, float raw, const AxisSettings& settings, float dt);

class InputAxes : public EngineSystem {
public:
    // Starts with "Horizontal" (Left/Right arrows) and "Vertical" (Down/Up arrows).
    explicit InputAxes(Engine& engine);

    // Adds an axis, or replaces the one of the same name (its value restarts at 0).
    void define(AxisSettings settings);
    // 0 for an unknown name, which is logged once.
    float axis(std::string_view name) const;
    float axis_raw(std::string_view name) const;
    bool has_axis(std::string_view name) const { return find(name) != nullptr; }

    // Advances every axis by dt from the keys held now.
    void update(const Keyboard& keys, float dt);
    void input_phase() override;

private:
    struct Axis {
        AxisSettings settings;
        float value = 0;
        float raw = 0;
        // Its keys as the bindings gave them at that revision (looked up again when they change).
        const void* keys_from = nullptr;
        std::uint64_t keys_revision = 0;
        std::string_view plus, minus;
    };
    const Axis* find(std::string_view name) const;
    const Axis* find_or_warn(std::string_view name) const;
    std::string_view key_for(const std::string& action, const std::string& key) const;

    Engine& engine_;
    std::vector<Axis> axes_;
    mutable std::vector<std::string> warned_;  // unknown names already logged
};

// The engine's axes, added on first use (so reading an axis never fails).
InputAxes& input_axes(Engine& engine);
// Smoothed value in -1..1, and the raw direction (-1, 0 or +1).
float get_axis(Engine& engine, std::string_view name);
float get_axis_raw(Engine& engine, std::string_view name);

}  // namespace sky
