// The mission table, row by row: what each of the fifteen missions sets up, resets and decides.
// The game scene's missions list must label every mission with its row's kind.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/ui/text.h"
#include "hub/mission_table.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

using hub::MissionFacts;
using K = hub::MissionKind;

// Holds the facts as plain comparable values. The title is a std::string, so the defaulted ==
// compares its characters, not a pointer. The rows below and row_of fill the members by position,
// so a new or moved member has to change in all three places; two swapped bools would still
// compile.
struct Row {
    K kind;
    std::string counter_title;                                    // "" for none
    bool ai_helicopter, distance_check, health_bar, rope, water;  // set-up
    bool health_reset, water_reset;                               // outcome
    bool escape_fails, path_end_sound, rotors_still;              // the AI helicopter
    float fallen_drag;
    bool engine_kept_at_end;
    bool operator==(const Row&) const = default;
};

// A null counter_title becomes "", because building a std::string from a null pointer is
// undefined.
Row row_of(const MissionFacts& f) {
    return {f.kind,         f.counter_title ? f.counter_title : "",
            f.ai_helicopter, f.distance_check, f.health_bar, f.rope, f.water,
            f.health_reset,  f.water_reset,
            f.escape_fails,  f.path_end_sound, f.rotors_still,
            f.fallen_drag,   f.engine_kept_at_end};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Row's namespace. The
// flags print run together in member order: combat's set-up reads 10100, AI helicopter and health
// bar on, the rest off.
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{kind " << static_cast<int>(r.kind) << ", '" << r.counter_title << "', set-up " << r.ai_helicopter
        << r.distance_check << r.health_bar << r.rope << r.water << ", resets " << r.health_reset << r.water_reset
        << ", AI " << r.escape_fails << r.path_end_sound << r.rotors_still << " drag " << r.fallen_drag
        << ", engine kept " << r.engine_kept_at_end << "}";
}

// clang-format off
//             kind           counter        ai dist  bar rope water  hreset wreset  escape sound still  drag  kept
const Row checkpoint{K::Checkpoint, "CheckPoint:", 0, 0,   0,  0,   0,     0,     0,      0,     1,    0,   -1,    0};
const Row follow    {K::Follow,     "Distance:",   1, 1,   0,  0,   0,     0,     0,      0,     0,    0,   -1,    0};
const Row combat    {K::Combat,     "",            1, 0,   1,  0,   0,     1,     0,      1,     1,    0,   -1,    0};
// Mission 10 alone: combat's row except that the rotors are still and the drag is 4 instead of -1.
const Row combat10  {K::Combat,     "",            1, 0,   1,  0,   0,     1,     0,      1,     1,    1,    4,    0};
const Row cargo     {K::Cargo,      "",            0, 0,   0,  1,   0,     1,     0,      0,     1,    0,   -1,    0};
// The only row that keeps the engine at the end. It also has escape_fails set though it sets up no
// AI helicopter.
const Row plain     {K::Plain,      "",            0, 0,   0,  0,   0,     0,     0,      1,     1,    0,   -1,    1};
const Row fire      {K::Fire,       "Fires:",      0, 0,   0,  0,   1,     0,     1,      0,     1,    0,   -1,    0};
// Mission 15 differs from the other fire missions only in escape_fails.
const Row fire15    {K::Fire,       "Fires:",      0, 0,   0,  0,   1,     0,     1,      1,     1,    0,   -1,    0};
// Expected for an index outside the table, so it is not in rows. Its path_end_sound is still 1.
const Row none      {K::None,       "",            0, 0,   0,  0,   0,     0,     0,      0,     1,    0,   -1,    0};
// clang-format on

// By mission number as the player sees it (index + 1).
const Row rows[hub::mission_count] = {checkpoint, follow, checkpoint, follow, combat, cargo, cargo, plain,
                                      combat,     combat10, fire,     fire,   fire,   fire,  fire15};

TEST(MissionTable, StatesWhatEachOfTheFifteenMissionsNeeds) {
    for (int i = 0; i < hub::mission_count; ++i) {
        SCOPED_TRACE("mission " + std::to_string(i + 1));
        // rows takes its size from hub::mission_count: with a larger count the added missions
        // compare against an empty Row until they get one, and with a smaller one the list no
        // longer compiles.
        EXPECT_EQ(row_of(hub::mission_facts(i)), rows[i]);
    }
    // A marker or a stored index past the table sets nothing up.
    for (int i : {-1, hub::mission_count, 99}) {
        // The indices are the one just below the table, the first one past it and one far past it.
        SCOPED_TRACE("index " + std::to_string(i));
        EXPECT_EQ(row_of(hub::mission_facts(i)), none);
    }
}

// The label the missions list shows for each kind.
const char* label(K kind) {
    // Without a default case, a compiler that checks switches over enums can point out a new kind
    // that has no label here.
    switch (kind) {
        case K::Checkpoint: return "CHECKPOINTS";
        case K::Follow: return "FOLLOW";
        case K::Combat: return "COMBAT";
        case K::Cargo: return "CARGO";
        case K::Plain: return "DELIVERY";
        case K::Fire: return "FIREFIGHT";
        case K::None: break;
    }
    return "";
}

// Depth first, the object itself before its children, so the first match in child order wins. The
// pointer is borrowed from the tree.
GameObject* find(GameObject& o, const std::string& name) {
    if (o.name() == name) return &o;
    for (std::size_t i = 0; i < o.child_count(); ++i)
        if (GameObject* found = find(*o.child(i), name)) return found;
    return nullptr;
}

TEST(MissionTable, TheMissionsListLabelsEachMissionWithItsKind) {
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .asset_root = SKYHAUL_TEST_ASSETS, .write_log_file = false}};
    // The pointers found below point into this scene, so it has to stay alive to the end of the
    // test.
    auto scene = engine.content().load_scene("scenes/game.json");
    GameObject* list = nullptr;
    for (const auto& root : scene)
        if ((list = find(*root, "Missions_Panel"))) break;
    // An assertion rather than an expectation, since the loop dereferences list.
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < hub::mission_count; ++i) {
        SCOPED_TRACE("mission " + std::to_string(i + 1));
        // Button names count from 0 and the trace from 1: GoToMission0 is mission 1.
        GameObject* button = find(*list, "GoToMission" + std::to_string(i));
        ASSERT_NE(button, nullptr);
        // Searched from the button, not from the list, where the first "Kind" found would answer
        // for every mission.
        GameObject* kind = find(*button, "Kind");
        ASSERT_TRUE(kind && kind->get_component<Text>());
        EXPECT_EQ(kind->get_component<Text>()->text, label(hub::mission_facts(i).kind));
    }
}

}  // namespace
}  // namespace sky::test
