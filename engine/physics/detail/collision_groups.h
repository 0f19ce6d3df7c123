#pragma once
// Broadphase groups: which kinds of collision object ever need a contact test. Pairs no event
// or response can come from (static with static, kinematic with static solids, kinematic with
// kinematic) never become pairs, so they cost nothing.
namespace sky::physics_detail {

enum Group : int {
    static_solid = 1 << 0,     // static colliders, and sleeping bodies parked as static
    dynamic_solid = 1 << 1,    // the shapes of dynamic bodies
    kinematic_solid = 1 << 2,  // the shapes of kinematic bodies
    static_trigger = 1 << 3,   // trigger colliders with no body
    body_trigger = 1 << 4,     // trigger colliders on a body
};

inline constexpr int all_groups = static_solid | dynamic_solid | kinematic_solid | static_trigger | body_trigger;

constexpr int mask_of(int group) {
    switch (group) {
        case static_solid: return dynamic_solid | body_trigger;
        case dynamic_solid: return all_groups;
        case kinematic_solid: return dynamic_solid | static_trigger | body_trigger;
        case static_trigger: return dynamic_solid | kinematic_solid | body_trigger;
        case body_trigger: return all_groups;
        default: return 0;
    }
}

}  // namespace sky::physics_detail
