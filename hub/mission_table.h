#pragma once
// What each of the fifteen missions needs, by mission index (0 to 14; the player sees index + 1).
// Every per-mission decision of the game reads this one table: the controller's set-up and
// resets, the helicopter at an end point, the AI helicopter's path mover and the autopilot.
namespace sky::hub {

enum class MissionKind { None, Checkpoint, Follow, Combat, Cargo, Plain, Fire };

inline constexpr int mission_count = 15;

struct MissionFacts {
    MissionKind kind = MissionKind::None;
    // Set-up at the start. The objective counter's title; null: no counter.
    const char* counter_title = nullptr;
    bool ai_helicopter = false;   // the environment's first child is the AI helicopter
    bool distance_check = false;  // fails once farther than MaxDistance from the AI helicopter
    bool health_bar = false;      // FireBtn and the AI helicopter's health bar, full
    bool rope = false;            // the rope copy hangs under the helicopter
    bool water = false;           // the water spray, WaterBtn, FireCounter = 10
    // At the outcome: ResetHealth (which also removes the rope), else ResetWater.
    bool health_reset = false;
    bool water_reset = false;
    // The AI helicopter: reaching the end of its path fails the mission; that end sounds the
    // failure; its rotors stand still; its drag once brought down (below 0: left as it is).
    bool escape_fails = false;
    bool path_end_sound = true;
    bool rotors_still = false;
    float fallen_drag = -1;
    // An end point kills the engine and plays the completion sound, unless this is set.
    bool engine_kept_at_end = false;
};

// The facts of mission `mission_no`; an index outside 0..14 gets a row with nothing set up.
const MissionFacts& mission_facts(int mission_no);

}  // namespace sky::hub
