#include "hub/mission_table.h"

#include <array>

namespace sky::hub {
namespace {

using K = MissionKind;

constexpr MissionFacts checkpoint{.kind = K::Checkpoint, .counter_title = "CheckPoint:"};
// The pad opens once the AI helicopter has landed, so its end of the path is no failure.
constexpr MissionFacts follow{.kind = K::Follow, .counter_title = "Distance:", .ai_helicopter = true,
                              .distance_check = true, .path_end_sound = false};
constexpr MissionFacts combat{.kind = K::Combat, .ai_helicopter = true, .health_bar = true, .health_reset = true,
                              .escape_fails = true};
constexpr MissionFacts cargo{.kind = K::Cargo, .rope = true, .health_reset = true};
constexpr MissionFacts fire{.kind = K::Fire, .counter_title = "Fires:", .water = true, .water_reset = true};

constexpr MissionFacts with_escape_failing(MissionFacts f) {
    f.escape_fails = true;
    return f;
}
// Mission 10's AI helicopter hangs with its rotors still and falls with drag 4.
constexpr MissionFacts still_rotors(MissionFacts f) {
    f.rotors_still = true;
    f.fallen_drag = 4;
    return f;
}

constexpr std::array<MissionFacts, mission_count> table{{
    checkpoint,                     // 1
    follow,                         // 2
    checkpoint,                     // 3
    follow,                         // 4
    combat,                         // 5
    cargo,                          // 6
    cargo,                          // 7
    with_escape_failing({.kind = K::Plain, .engine_kept_at_end = true}),  // 8: the helicopter keeps flying
    combat,                         // 9
    still_rotors(combat),           // 10
    fire,                           // 11
    fire,                           // 12
    fire,                           // 13
    fire,                           // 14
    with_escape_failing(fire),      // 15
}};

constexpr MissionFacts none{};

}  // namespace

const MissionFacts& mission_facts(int mission_no) {
    if (mission_no < 0 || mission_no >= mission_count) return none;
    return table[static_cast<std::size_t>(mission_no)];
}

}  // namespace sky::hub
