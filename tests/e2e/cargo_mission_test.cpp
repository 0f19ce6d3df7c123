// The first cargo mission flown as a player flies it: the missions list puts the helicopter
// behind the sixth start marker, the briefing and Go hang the rope, the hook is lowered onto a
// crate, the crate is carried across the street and dropped on the drop zone with the DROP
// button, and the landing on the pad is paid.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

using nlohmann::json;

constexpr const char* heli = "/Sparrow(Clone)";
constexpr const char* rope = "/Sparrow(Clone)/Rope(Clone)";
constexpr const char* hook = "/Sparrow(Clone)/Rope(Clone)/Hook";
constexpr const char* crate = "/Mission06(Clone)/Crate1";
constexpr const char* others[] = {"/Mission06(Clone)/Crate2", "/Mission06(Clone)/Crate3"};
constexpr const char* drop_zone = "/Mission06(Clone)/DropZone";
constexpr const char* pad = "/Mission06(Clone)/FinishPad";
constexpr double pad_half = 8;  // both pads are 16 m squares

// Menu to free flight; the HUD's missions list moves the helicopter 25 m behind the sixth
// marker, under three seconds of cover, and it flies forward into it. The briefing opens 2 s
// after the marker stops the engine and offers Go 6 s later; the mission starts 1 s after Go.
const std::string to_mission =
    "0 watch /GameController canvas_handler Rope mission_no\n"
    "0 watch /StartMarkers/6\n" +
    menu_to_free_flight +
    "1.5 watch /Sparrow(Clone)\n"
    "4.6 click MissionsBtn/OpenMissionsPanel\n"
    "5.0 click Missions_Panel/GoToMission5\n"
    "5.5 state jumped.json\n"
    "8.6 key_down Up\n"
    "9.6 key_up Up\n"
    "9.6 key_down W\n"
    "12.0 key_up W\n"
    "14.5 state briefing.json\n"
    "20.3 state go.json\n"
    "20.5 click mission_Assign_panel/Go\n"
    "21.8 watch /Sparrow(Clone)/Rope(Clone)\n"
    "21.8 watch /Sparrow(Clone)/Rope(Clone)/Hook Attachment AttachedBody\n"
    "21.8 watch /Mission06(Clone)/Crate1\n"
    "21.8 watch /Mission06(Clone)/Crate2\n"
    "21.8 watch /Mission06(Clone)/Crate3\n"
    "21.8 watch /Mission06(Clone)/DropZone\n"
    "21.8 watch /Mission06(Clone)/FinishPad\n"
    "0 watch /MainCamera/ChaseCamera\n"
    "21.8 watch /Canvas/GamePlay/ObjectiveMarker/EdgeArrow RectTransform anchored_position\n";

// Standing on the plaza facing north, the crates 30 m ahead. Up, forward to a hover over the
// first crate with the hook just above it, down until the hook catches it, up to 18 m with it,
// sideways east along the row into the drop zone's column and a hover there, DROP. A quarter
// turn right, sideways south onto the pad and down.
constexpr double drop_at = 47.0;
const std::string flight =
    "22.0 key_down Up\n"
    "24.0 key_up Up\n"
    "25.0 key_down W\n"
    "26.8 key_up W\n"
    "27.4 key_down Up\n"
    "28.3 key_up Up\n"
    "31.0 key_down Down\n"
    "31.4 key_up Down\n"
    "32.5 key_down Up\n"
    "34.5 key_up Up\n"
    "34.5 key_down Right\n"
    "42.9 key_up Right\n"
    "47.0 click DropBtn/DropObject\n"
    "47.5 key_down E\n"
    "49.6 key_up E\n"
    "53.0 key_down Right\n"
    "57.6 key_up Right\n"
    "59.0 key_down Down\n"
    "61.0 key_up Down\n";

constexpr double hover_sample = 31.0;  // over the crate, the hook just above it
constexpr double first_sample = 22.0, last_sample = 66.0, sample_step = 0.5;

struct CargoMission : GameRun {
    ProgramResult run() {
        const std::string samples = state_samples(first_sample, last_sample, sample_step);
        return GameRun::run(to_mission + flight + samples + "66.5 quit\n");
    }
    static Vec at(const json& r, const char* path) { return vec(watched(r, path)["position"]); }
    static std::string attached(const json& r) {
        const json& body = watched(r, hook)["fields"]["Attachment"]["AttachedBody"];
        return body.is_null() ? std::string() : body["path"].get<std::string>();
    }
    static bool rope_exists(const json& r) { return watched(r, rope)["exists"].get<bool>(); }
};

TEST_F(CargoMission, CarriesACrateToTheDropZoneDropsItAndLandsOnThePad) {
    ProgramResult r = run();
    ASSERT_EQ(r.exit_code, 0) << r.err;

    json jumped = report("jumped.json");
    Vec behind = at(jumped, "/StartMarkers/6");
    behind.z -= 25;
    EXPECT_LT(horizontal(at(jumped, heli), behind), 0.5) << "the missions list placed it behind the sixth marker";

    expect_briefing_offered(5);

    json first = report(sample_name(first_sample));
    ASSERT_TRUE(rope_exists(first)) << "the rope copy hangs from the helicopter once the mission runs";
    ASSERT_FALSE(controller(first)["Rope"].is_null());
    EXPECT_EQ(controller(first)["Rope"]["path"], rope);
    const Vec crate_start = at(first, crate);
    const Vec zone = at(first, drop_zone), finish = at(first, pad);

    {
        SCOPED_TRACE("hovering over the crate");
        json s = report(sample_name(hover_sample));
        const Vec h = at(s, heli), k = at(s, hook);
        EXPECT_LT(horizontal(h, k), 1.0) << "the hook hangs straight under a still helicopter";
        EXPECT_GT(h.y - k.y, 5.0);
        EXPECT_LT(h.y - k.y, 7.0) << "on a 6 m rope";
        EXPECT_EQ(attached(s), "");
    }

    // Along the flight, sample by sample: the pick-up, the carry, the button and the drop.
    double picked_at = -1, shown_at = -1, done_at = -1;
    double highest = 0, farthest = 0;
    Vec last_carried;
    for (double t = first_sample; t <= last_sample + 1e-9; t += sample_step) {
        SCOPED_TRACE(t);
        json s = report(sample_name(t));
        ASSERT_EQ(showing(s, "/M_failed_Panel"), nullptr);
        const bool drop_showing = showing(s, "/DropBtn") != nullptr;
        if (showing(s, "/M_complete_Panel")) {
            if (done_at < 0) done_at = t;
            EXPECT_FALSE(rope_exists(s)) << "the rope copy goes with the outcome";
            EXPECT_TRUE(controller(s)["Rope"].is_null());
            EXPECT_FALSE(drop_showing);
            EXPECT_LT(horizontal(at(s, heli), finish), pad_half) << "landed on the pad";
            continue;
        }
        ASSERT_TRUE(rope_exists(s));
        const Vec h = at(s, heli), k = at(s, hook), c = at(s, crate);
        EXPECT_LT(distance(h, k), 7.5) << "the hook stays on its rope under the helicopter";
        const std::string held = attached(s);

        if (t < drop_at) {
            if (!held.empty() && picked_at < 0) {
                picked_at = t;
                EXPECT_LT(horizontal(c, crate_start), 2.0) << "caught where it stood";
                EXPECT_LT(c.y, crate_start.y + 0.5) << "still on the ground";
            }
            if (picked_at >= 0) {
                EXPECT_EQ(held, crate) << "held from the pick-up to the drop";
                EXPECT_LT(distance(c, k), 2.5) << "hanging from the hook";
                highest = std::max(highest, c.y - crate_start.y);
                farthest = std::max(farthest, horizontal(c, crate_start));
                last_carried = c;
            }
            if (drop_showing && shown_at < 0) {
                shown_at = t;
                EXPECT_LT(horizontal(h, zone), 20.0) << "shown on entering the drop zone's column";
            }
            EXPECT_EQ(drop_showing, shown_at >= 0) << "stays offered until pressed";
        } else if (t > drop_at) {
            EXPECT_FALSE(drop_showing) << "pressing DROP hides it";
            EXPECT_EQ(held, "") << "the crate falls free and is not caught again";
        }
    }
    ASSERT_GT(picked_at, hover_sample) << "the hook caught the crate when lowered onto it";
    EXPECT_GT(highest, 8.0) << "the crate rose off the ground";
    EXPECT_GT(farthest, 80.0) << "and was carried across to the drop zone";
    EXPECT_GT(shown_at, picked_at);
    EXPECT_LT(horizontal(last_carried, zone), pad_half) << "over the drop zone at the drop";
    EXPECT_GT(last_carried.y, crate_start.y + 8.0) << "dropped from the air";
    ASSERT_GT(done_at, drop_at) << "landed on the pad after the drop";

    json end = report("end.json");
    {
        SCOPED_TRACE("after the drop");
        const Vec fallen = at(report(sample_name(drop_at + 1)), crate);
        EXPECT_LT(fallen.y, last_carried.y - 3.0) << "falling a second after the drop";
        const Vec rest = at(end, crate);
        EXPECT_LT(horizontal(rest, zone), pad_half) << "it lands on the drop zone";
        EXPECT_LT(rest.y - zone.y, 1.5) << "and lies on it";
        EXPECT_LT(distance(rest, at(report(sample_name(drop_at + 5)), crate)), 0.05) << "at rest";
        for (const char* other : others)
            EXPECT_LT(distance(at(end, other), at(first, other)), 0.05) << other << " was never touched";
    }

    ASSERT_NE(showing(end, "/M_complete_Panel"), nullptr);
    EXPECT_EQ(showing(end, "/GamePlay"), nullptr);
    EXPECT_EQ(showing(end, "/DropBtn"), nullptr);
    EXPECT_EQ((*showing(end, "/cash_on_MC"))["text"], "You won 600");
    EXPECT_EQ(end["store"]["Cash"], 700) << "100 to start with and 600 won";
    EXPECT_EQ(end["store"]["LastMissionplayed"], 6) << "the next flight starts at the seventh mission";
    EXPECT_EQ(sound_count(end, "Mcom"), 1) << "the pad is reached once";
    EXPECT_EQ(sound_count(end, "Mfail"), 0);
    expect_no_errors(end);
}

// While the rope is out the chase camera looks down from higher and further back, the hook's
// point on the ground is marked with its height, and the crate sought stays in view (its marker,
// not an edge arrow); once the mission is over the camera is back at its own place.
TEST_F(CargoMission, TheViewKeepsHookAndCrateOnScreenWhileTheRopeIsOut) {
    ProgramResult r = run();
    ASSERT_EQ(r.exit_code, 0) << r.err;
    constexpr const char* camera = "/MainCamera/ChaseCamera";
    const double own_pitch = watched(report("jumped.json"), camera)["rotation"][0];
    for (double t : {28.0, 29.0, hover_sample}) {
        SCOPED_TRACE(t);
        json s = report(sample_name(t));
        EXPECT_GT(watched(s, camera)["rotation"][0].get<double>(), own_pitch + 15) << "looking down on the hook";
        EXPECT_GT(at(s, camera).y, at(s, heli).y + 10) << "from above";
        const json* height = showing(s, "/ObjectiveMarker/HookMarker/HookHeightBack/HookHeight");
        ASSERT_NE(height, nullptr) << "the hook's point on the ground";
        EXPECT_EQ((*height)["text"].get<std::string>().rfind("HOOK ", 0), 0u);
        EXPECT_NE(showing(s, "/ObjectiveMarker/Marker"), nullptr) << "the crate is on screen";
        EXPECT_EQ(showing(s, "/ObjectiveMarker/EdgeArrow"), nullptr);
    }
    {
        // Carrying the crate east, the drop zone lies off to the lower right, where the hold
        // buttons are: the arrow stands clear of them (above their block), its label too.
        SCOPED_TRACE("the edge arrow toward the drop zone");
        json s = report(sample_name(40.0));
        ASSERT_NE(showing(s, "/ObjectiveMarker/EdgeArrow"), nullptr);
        const json& at = watched(s, "/Canvas/GamePlay/ObjectiveMarker/EdgeArrow")["fields"]["RectTransform"]["anchored_position"];
        const double x = at[0], y = at[1];  // canvas units from the bottom left; the canvas is 720 high
        const double width = 1280;          // the runs' window is 16:9
        const bool beside = x + 36 < width - 282, above = y - 36 - 56 > 190;
        EXPECT_TRUE(beside || above) << "at " << x << ", " << y;
    }
    json end = report("end.json");
    EXPECT_NEAR(watched(end, camera)["rotation"][0].get<double>(), own_pitch, 1.0) << "back to the usual view";
    EXPECT_EQ(showing(end, "/ObjectiveMarker/HookMarker"), nullptr);
}

// The same flight with Z for DROP: the crate comes off the hook onto the drop zone.
TEST_F(CargoMission, TheZKeyPressesDrop) {
    std::string keyed = flight;
    const std::string drop = "47.0 click DropBtn/DropObject\n";
    keyed.replace(keyed.find(drop), drop.size(), "46.5 state hooked.json\n47.0 tap Z\n47.5 state dropped.json\n");
    ProgramResult r = GameRun::run(to_mission + keyed + "48.0 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json hooked = report("hooked.json");
    ASSERT_EQ(attached(hooked), crate) << "carried to the zone";
    EXPECT_NE(showing(hooked, "/DropBtn/DropObject/PadHint/Label"), nullptr) << "the badge names the key";
    json dropped = report("dropped.json");
    EXPECT_EQ(attached(dropped), "") << "Z let the crate go";
    EXPECT_EQ(showing(dropped, "/GamePlay/DropBtn"), nullptr);
}

// The crate caught as in the carry above and lifted off, then the helicopter set down beside it
// with it on the hook (sliding right on the way down) and, after a while on the ground, full UP. Sample by sample the crate and the hook
// stay above the ground, still hooked; the helicopter leaves the ground with its load.
TEST_F(CargoMission, SettingDownWithACrateOnTheHookLeavesItOnTheGroundAndTakesOffWithIt) {
    const std::string landing =
        "22.0 key_down Up\n24.0 key_up Up\n"
        "25.0 key_down W\n26.8 key_up W\n"
        "27.4 key_down Up\n28.3 key_up Up\n"
        "31.0 key_down Down\n31.4 key_up Down\n"
        "32.5 key_down Up\n34.5 key_up Up\n"
        "35.0 key_down Down\n35.5 key_down Right\n37.0 key_up Right\n45.0 key_up Down\n"
        "46.0 key_down Up\n56.0 key_up Up\n";
    ProgramResult r = GameRun::run(to_mission + landing + state_samples(22.0, 56.0, 0.5) + "56.5 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Vec crate_start = at(report(sample_name(22.0)), crate);
    const double ground = crate_start.y - 0.9;  // a 1.8 m crate standing on it
    double landed_at = -1;
    for (double t = 35.0; t <= 46.0 + 1e-9; t += 0.5) {
        SCOPED_TRACE(t);
        json s = report(sample_name(t));
        ASSERT_EQ(attached(s), crate) << "still on the hook";
        EXPECT_GT(at(s, crate).y, crate_start.y - 0.2) << "the crate never goes into the ground";
        EXPECT_GT(at(s, hook).y, ground) << "nor the hook";
        if (landed_at < 0 && at(s, heli).y - ground < 0.3) landed_at = t;  // standing on its skids
    }
    ASSERT_GT(landed_at, 0) << "the helicopter set down";
    EXPECT_LT(landed_at, 45.0);
    json up = report(sample_name(56.0));
    EXPECT_GT(at(up, heli).y - ground, 20.0) << "ten seconds of UP take it well up";
    EXPECT_EQ(attached(up), crate);
    EXPECT_GT(at(up, crate).y - ground, 10.0) << "with the crate";
    expect_no_errors(report("end.json"));
}

}  // namespace
}  // namespace sky::test
