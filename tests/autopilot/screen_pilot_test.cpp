// The pilot that flies by the screen alone: what it reads off the HUD, the kind of mission it
// takes from each briefing, its seeded slips, and whole runs of every mission from a fresh store
// on five seeds, each mission won within three tries.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "autopilot/eyes.h"
#include "autopilot/flight.h"
#include "autopilot/screen_pilot.h"
#include "autopilot/screen_view.h"
#include "engine/engine.h"
#include "engine/render/texture.h"
#include "hub/mission_table.h"
#include "platform/minimap_painter.h"
#include "tests/support/mission_lines.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

using autopilot::Flight;
using autopilot::ScreenView;

TEST(ScreenView, ReadsTheNumbersAsTheHudWritesThem) {
    // The table fixes how text becomes a number: the first number counts, so "153/200" gives 153
    // and "Fires: 7/10" gives 7. A comma inside a number is skipped, a unit after it is ignored,
    // and text without a digit gives -1.
    const std::pair<const char*, float> cases[] = {
        {"07.0", 7.0f},    {"123.5", 123.5f}, {"00.5", 0.5f},     {"153/200", 153.0f},
        {"42 m", 42.0f},   {"1,234 m", 1234}, {"Fires: 7/10", 7}, {"", -1},
        {"m", -1},         {"2/4", 2},
    };
    for (const auto& [text, number] : cases) EXPECT_FLOAT_EQ(ScreenView::number_in(text), number) << '"' << text << '"';
}

TEST(ScreenView, ReadsTheHeadingOffTheMinimapArrow) {
    // 268 lies outside the -180 to 180 range on purpose: it is the same direction as -92, and
    // either reading must pass.
    for (float heading : {0.0f, 1.5f, 37.0f, 90.0f, 135.0f, 179.0f, -179.0f, -91.0f, -45.5f, 268.0f}) {
        auto arrow = Texture::blank(48, 48, {0, 0, 0, 0});
        platform::paint_arrow(*arrow, heading, {1.0f, 0.8f, 0.1f, 1});
        const std::optional<float> seen = ScreenView::arrow_heading(arrow->pixels().data(), 48, 48);
        ASSERT_TRUE(seen) << heading;
        // The difference is wrapped before it is measured. For an arrow painted at 268 and read as
        // -92 the plain difference is -360, though the two headings are equal.
        EXPECT_LT(std::abs(Flight::wrap(*seen - heading)), 2.0f) << "painted at " << heading << ", read as " << *seen;
    }
    auto empty = Texture::blank(48, 48, {0, 0, 0, 0});
    EXPECT_FALSE(ScreenView::arrow_heading(empty->pixels().data(), 48, 48)) << "no arrow, no heading";
}

// The briefings as the game shows them: the pilot must tell each mission's kind from its words
// alone, so a rewording that hides it is caught here.
TEST(ScreenPilotBriefing, EveryBriefingTellsItsMissionsKind) {
    std::ifstream in(std::string(SKYHAUL_TEST_ASSETS) + "/scenes/game.json");
    ASSERT_TRUE(in) << "the game scene";
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::optional<nlohmann::json> briefings;
    // Searches the scene depth first for the briefing list, wherever it is nested. A lambda cannot
    // name itself, so it is handed itself as the second argument. Once the list is found, each
    // further call returns at its first line, so the first match stays.
    auto look = [&](const nlohmann::json& j, auto&& self) -> void {
        if (briefings) return;
        if (j.is_object()) {
            if (auto it = j.find("Mission_description_string"); it != j.end()) briefings = *it;
            for (const auto& [key, value] : j.items()) self(value, self);
        } else if (j.is_array()) {
            for (const auto& value : j) self(value, self);
        }
    };
    look(scene, look);
    ASSERT_TRUE(briefings && briefings->is_array());
    // Entry i of the list is taken as the briefing of mission i, so the sizes must agree before
    // the loop indexes one by the other.
    ASSERT_EQ(briefings->size(), static_cast<std::size_t>(hub::mission_count));
    for (int i = 0; i < hub::mission_count; ++i) {
        const std::string text = (*briefings)[static_cast<std::size_t>(i)].get<std::string>();
        EXPECT_EQ(autopilot::ScreenPilot::kind_of_briefing(text), hub::mission_facts(i).kind) << "mission " << i + 1 << ": " << text;
    }
}

// Hands slip now and then, the same way for the same seed.
TEST(ScreenPilotBriefing, SlipsAreFewAndFollowTheSeed) {
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .asset_root = SKYHAUL_TEST_ASSETS, .write_log_file = false}};
    autopilot::Eyes eyes(engine);
    // Builds a new pilot on each call, so nothing carries over from one trace to the next and the
    // seed is the one thing that differs. It feeds in 6000 frames at 60 a second, 100 s of flight,
    // with forward held throughout.
    auto slips = [&](std::uint64_t seed) {
        autopilot::ScreenPilot pilot(eyes, seed);
        std::string trace;
        int changed = 0;
        for (int frame = 0; frame < 6000; ++frame) {
            autopilot::Stick held;
            held.forward = true;
            const autopilot::Stick s = pilot.slip(held, frame / 60.0);
            // With forward alone held, a slip shows as forward let go or as another of these keys
            // pressed.
            const bool slipped = !s.forward || s.up || s.down || s.left || s.right || s.back || s.turn_left || s.turn_right;
            changed += slipped;
            // One character per frame, so comparing two traces compares when the slips happen and
            // not just how many there are.
            trace += slipped ? '1' : '0';
        }
        return std::make_pair(trace, changed);
    };
    const auto [a, a_count] = slips(1);
    const auto [b, b_count] = slips(1);
    const auto [c, c_count] = slips(2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GT(a_count, 0) << "some slips in 100 s";
    // The bound is 1500 frames, a quarter of the flight.
    EXPECT_LT(a_count, 6000 / 4) << "slips are the exception";
}

// The parameter is the seed. The fixture is built anew for each one, so each seed flies with a
// data folder of its own and no progress from another run.
struct ScreenPilot : ::testing::TestWithParam<int> {
    TempDir dir;
};

TEST_P(ScreenPilot, WinsEveryMissionWithinThreeTries) {
    const std::string seed = std::to_string(GetParam());
    // One run of the program flies all the missions in turn. The checks below read nothing but its
    // printed output and its exit code.
    ProgramResult r = run_program(skyhaul_binary(),
                                  {"--headless", "--data-dir", (dir / "data").string(), "--autoplay", "all", "--pilot", "screen",
                                   "--seed", seed},
                                  dir.path());
    const std::map<int, MissionLine> lines = mission_lines(r.out);
    const auto& kinds = mission_kinds;
    for (int n = 1; n <= 15; ++n) {
        auto it = lines.find(n);
        // Stops the test here, since the checks below read through the iterator.
        ASSERT_NE(it, lines.end()) << "seed " << seed << ": no line for mission " << n << "; the run said:\n" << r.out;
        // Missions count from 1 and the table of kinds from 0, so mission 1 is compared with entry
        // 0.
        EXPECT_EQ(it->second.kind, kinds[n - 1]) << "the kind as the briefing told it: " << it->second.text;
        EXPECT_EQ(it->second.outcome, "success") << "seed " << seed << ": " << it->second.text;
        EXPECT_GE(it->second.tries, 1) << it->second.text;
        EXPECT_LE(it->second.tries, 3) << it->second.text;
    }
    // Checked after the loop, so a mission that was lost is reported with its own line before the
    // exit code of the whole run.
    EXPECT_EQ(r.exit_code, 0) << r.out;
    std::printf("seed %s:\n%s", seed.c_str(), r.out.c_str());
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScreenPilot, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace
}  // namespace sky::test
