#pragma once
// What one role of the game controller may ask of another. The controller is the sum of its
// roles and answers each call; a role holds the hub and this, never another role.
#include <string>
#include <string_view>

#include "engine/reflect/type_info.h"

namespace sky::hub {

class RoleCalls {
public:
    // An operation of another role by its registered name, now (a missing one is logged).
    virtual void call(std::string_view operation, const MethodArg& arg = {}) = 0;
    // The button click (the controller's clip), and a one-shot sound by clip name.
    virtual void click(float volume = 1.0f) = 0;
    virtual void play_sound(const std::string& clip, float volume) = 0;
    // The minimap on (never over the crash prompt) or off.
    virtual void show_minimap(bool on) = 0;
    // The start markers of free flight shown or hidden.
    virtual void show_start_markers(bool on) = 0;
    // The six hold buttons let go.
    virtual void clear_hold_flags() = 0;
    // The player's helicopter and the camera that chases it: controls back on; the next start
    // marker it enters may open a briefing; its engine stopped; the pieces of a crash gone.
    virtual void enable_controls() = 0;
    virtual void allow_next_briefing() = 0;
    virtual void kill_engine() = 0;
    virtual void clear_wreck() = 0;
    virtual void set_chase_camera(bool on) = 0;
    // The HUD buttons and equipment mission `mission` flies with (health bar, rope, water).
    virtual void equip_for_mission(int mission) = 0;
    // The HUD's gun and rocket buttons pointed at the spawned helicopter's weapons.
    virtual void arm_weapon_buttons() = 0;
    // On a locked garage page, says why PLAY flies nothing and returns true.
    virtual bool garage_refuses_play() = 0;

protected:
    ~RoleCalls() = default;
};

}  // namespace sky::hub
