// The follow missions flown as a player flies them, with the keyboard: through the missions list
// to the second start marker, the briefing and Go, up into the AI start column so the news
// helicopter sets off, after it along the streets and over the lake within 200 m all the way,
// and down onto the finish pad beside its own, which opens once it has landed; hovering instead
// loses it. Also the plain flight
// to the tower roof.
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

using nlohmann::json;

constexpr const char* heli_path = "/Sparrow(Clone)";
constexpr const char* ai_path = "/Mission02(Clone)/AIHelicopter";
constexpr double plaza_top = 0.3;
constexpr double ai_start_floor = 5.0;  // the AI start column begins this far above the plaza
constexpr double max_distance = 200;

// Free flight starts behind the first marker; the missions list puts the helicopter 25 m behind
// the second one, facing it, under 3 s of loading cover. A hop forward into the marker stops the
// engine, the briefing opens 2 s later and offers Go 6 s after that; Go starts the mission at
// 21 s, the helicopter standing on the marker's plaza facing north, the AI helicopter 30 m ahead.
const std::string to_mission =
    "0 watch /GameController canvas_handler mission_no DistanceCounter StartCalculateDistance\n"
    "1.2 watch /Sparrow(Clone)\n" +
    menu_to_free_flight +
    take_up_mission(1) +
    "21.2 watch /Mission02(Clone)/AIHelicopter\n"
    "21.2 watch /Mission02(Clone)/FinishPad\n"
    "21.2 watch /Canvas/GamePlay/Counter/Value Text color\n";

// W alone noses down and sinks; lift held three quarters of each second keeps the height.
std::string forward(double from, double to) {
    std::string s = std::to_string(from) + " key_down W\n" + std::to_string(to) + " key_up W\n";
    for (double t = from; t < to - 1e-9; t += 1.0)
        s += std::to_string(t) + " key_down Up\n" + std::to_string(std::fmin(t + 0.75, to)) + " key_up Up\n";
    return s;
}

// Straight up to about 26 m (the AI sets off as the climb enters its column), sideways east into
// the street it took, north along it behind it, sideways east along the next street and on over
// the lake to the pad's longitude, north to the pad and down. Never turning: north stays ahead.
const std::string chase = "21.5 key_down Up\n"
                          "26.3 key_up Up\n"
                          "27.0 key_down Right\n"
                          "32.3 key_up Right\n" +
                          forward(40.0, 59.0) +
                          "62.0 key_down Right\n"
                          "94.4 key_up Right\n" +
                          forward(95.0, 113.4) +
                          "116.5 key_down Down\n"
                          "120.0 key_up Down\n";

constexpr double first_sample = 21.5, last_sample = 160.0, sample_step = 0.5;

std::string two_digits(double metres) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(std::lround(metres)));
    return text;
}

struct FollowMission : GameRun {
    // One sample while the mission runs: the counter shows the distance measured this frame.
    static double expect_distance_shown(const json& s) {
        const json& c = controller(s);
        EXPECT_TRUE(c["StartCalculateDistance"].get<bool>());
        const double d = c["DistanceCounter"];
        EXPECT_NEAR(d, distance(vec(watched(s, heli_path)["position"]), vec(watched(s, ai_path)["position"])), 1.0);
        const json* title = showing(s, "/GamePlay/Counter/Title");
        const json* value = showing(s, "/GamePlay/Counter/Value");
        EXPECT_NE(title, nullptr);
        EXPECT_NE(value, nullptr);
        if (title) {
            EXPECT_EQ((*title)["text"], "Distance:");
        }
        if (value) {
            EXPECT_EQ((*value)["text"], two_digits(d) + "/200") << "the distance and its limit";
        }
        // White while well within reach, gold from 120 m, red with a warning from 160 m.
        const json& colour = watched(s, "/Canvas/GamePlay/Counter/Value")["fields"]["Text"]["color"];
        const double share = d / max_distance;
        const double green = share >= 0.8 ? 0.33 : share >= 0.6 ? 0.79 : 1.0;
        EXPECT_NEAR(colour[1].get<double>(), green, 0.01) << "at " << d << " m";
        EXPECT_EQ(showing(s, "/GamePlay/Counter/Warning") != nullptr, share >= 0.8) << "at " << d << " m";
        return d;
    }
};

TEST_F(FollowMission, FollowsTheNewsHelicopterToThePadAndIsPaid) {
    ProgramResult r = run(to_mission + chase + state_samples(first_sample, last_sample, sample_step) + "175 state late.json\n175.5 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    expect_briefing_offered(1);

    // Along the flight: the AI helicopter waits until the climb enters its column, then flies at
    // its own 10 m/s; the distance stays within reach and the pad ends the mission.
    Vec ai_start{}, ai_last{};
    double max_seen = 0, set_off_at = -1, done_at = -1, last_move_at = -1, pad_at = -1;
    for (double t = first_sample; t <= last_sample + 1e-9; t += sample_step) {
        SCOPED_TRACE(t);
        json s = report(sample_name(t));
        ASSERT_EQ(showing(s, "/M_failed_Panel"), nullptr) << "lost the news helicopter";
        const Vec ai = vec(watched(s, ai_path)["position"]);
        if (t == first_sample) ai_start = ai_last = ai;
        EXPECT_LT(distance(ai, ai_last), 10 * sample_step + 0.5) << "its own pace";
        const bool ai_moving = distance(ai, ai_last) > 0.05;
        ai_last = ai;
        if (set_off_at < 0 && distance(ai, ai_start) > 0.1) set_off_at = t;
        if (ai_moving) last_move_at = t;
        if (pad_at < 0 && watched(s, "/Mission02(Clone)/FinishPad")["active"].get<bool>()) pad_at = t;
        if (set_off_at < 0) {
            EXPECT_LT(vec(watched(s, heli_path)["position"]).y, plaza_top + ai_start_floor + 2) << "still waiting";
        }
        if (showing(s, "/M_complete_Panel")) {
            if (done_at < 0) done_at = t;
            EXPECT_EQ(showing(s, "/GamePlay/Counter"), nullptr);
            EXPECT_FALSE(controller(s)["StartCalculateDistance"].get<bool>()) << "the check ends with the mission";
            continue;
        }
        ASSERT_NE(showing(s, "/GamePlay/Counter"), nullptr);
        const double d = expect_distance_shown(s);
        ASSERT_LE(d, max_distance);
        max_seen = std::fmax(max_seen, d);
    }
    ASSERT_GT(set_off_at, 0) << "the climb sent it off";
    EXPECT_GT(max_seen, 100) << "a real chase, not formation flying";
    EXPECT_GT(horizontal(ai_last, ai_start), 500) << "it crossed the city";
    ASSERT_GT(done_at, 0) << "landed on the pad";
    EXPECT_GE(pad_at, last_move_at) << "the pad waits for its landing";

    json end = report("end.json");
    expect_paid(end, 2);
    EXPECT_EQ(sound_count(end, "Mcom"), 1);
    EXPECT_EQ(sound_count(end, "Mfail"), 0);

    // It stays parked beside the pad: the end of its path failed nothing and sounded nothing.
    json late = report("late.json");
    const Vec parked = vec(watched(late, ai_path)["position"]);
    EXPECT_LT(parked.y, plaza_top + 1) << "down on its own pad";
    EXPECT_LT(horizontal(parked, vec(watched(late, heli_path)["position"])), 40);
    EXPECT_EQ(sound_count(late, "Mfail"), 0);
    expect_no_errors(end);
}

// Up into the column and a hover there while the news helicopter flies on: the mission fails in
// the first frame it is more than 200 m away, and the check stops with it.
TEST_F(FollowMission, HoveringBehindLosesItAt200m) {
    constexpr int first_tenth = 400, last_tenth = 470;
    std::string samples;
    for (int k = first_tenth; k <= last_tenth; ++k)
        samples += std::to_string(k / 10.0) + " state " + sample_name(k / 10.0) + "\n";
    ProgramResult r = run(to_mission + "21.5 key_down Up\n26.3 key_up Up\n" + samples + "47.5 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    expect_briefing_offered(1);

    double failed_at = -1, last_measured = 0;
    bool warned = false;
    for (int k = first_tenth; k <= last_tenth; ++k) {
        const double t = k / 10.0;
        SCOPED_TRACE(t);
        json s = report(sample_name(t));
        const double d = controller(s)["DistanceCounter"];
        warned |= showing(s, "/GamePlay/Counter/Warning") != nullptr;
        if (!showing(s, "/M_failed_Panel")) {
            ASSERT_LT(failed_at, 0) << "failure is final";
            ASSERT_LE(expect_distance_shown(s), max_distance);
            continue;
        }
        if (failed_at < 0) {
            failed_at = t;
            last_measured = d;
            EXPECT_GT(d, max_distance);
            EXPECT_LT(d, max_distance + 1) << "in the first frame beyond reach";
        }
        EXPECT_EQ(d, last_measured) << "no more measuring";
        EXPECT_FALSE(controller(s)["StartCalculateDistance"].get<bool>());
        EXPECT_EQ(showing(s, "/GamePlay/Counter"), nullptr);
        EXPECT_GT(distance(vec(watched(s, heli_path)["position"]), vec(watched(s, ai_path)["position"])),
                  max_distance) << "it flew on";
    }
    ASSERT_GT(failed_at, first_tenth / 10.0) << "within reach until then";
    EXPECT_TRUE(warned) << "the warning showed before the mission failed";
    EXPECT_EQ((*showing(report(sample_name(failed_at)), "/M_failed_Panel/FailReason"))["text"], "You lost it");

    json end = report("end.json");
    EXPECT_EQ(end["store"].value("Cash", 100), 100) << "a failure pays nothing";
    EXPECT_EQ(end["store"]["LastMissionplayed"], 1) << "the same mission next time";
    EXPECT_EQ(sound_count(end, "Mcom"), 0);
    expect_no_errors(end);
}

// The plain mission: from the eighth marker straight up above the rooftops, a turn to face the
// Skyhaul tower, one long flight over the power line to hover above its roof, and down onto the
// roof pad. The mission pays with the engine still running.
using PlainMission = FollowMission;

TEST_F(PlainMission, FliesToTheTowerRoofAndKeepsTheEngineRunning) {
    const std::string script = "0 watch /GameController canvas_handler mission_no\n"
                               "1.2 watch /Sparrow(Clone) HelicopterController _engineForce EnableControls\n" +
                               menu_to_free_flight +
                               "4.5 click MissionsBtn/OpenMissionsPanel\n"
                               "5.0 click Missions_Panel/GoToMission7\n"
                               "8.2 key_down Up\n"
                               "9.2 key_up Up\n"
                               "9.2 key_down W\n"
                               "11.6 key_up W\n"
                               "14.5 state briefing.json\n"
                               "20.0 click mission_Assign_panel/Go\n"
                               "21.2 watch /Mission08(Clone)/FinishPad\n"
                               "21.5 key_down Up\n"
                               "40.0 key_up Up\n"
                               "42.0 key_down E\n"
                               "45.07 key_up E\n" +
                               forward(54.0, 103.1) +
                               "108.0 key_down Down\n"
                               "112.0 key_up Down\n"
                               "114.0 key_down Down\n"
                               "118.5 key_up Down\n"
                               "110.0 state above.json\n"
                               "126.0 quit\n";
    ProgramResult r = run(script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json briefing = report("briefing.json");
    ASSERT_NE(showing(briefing, "/mission_Assign_panel"), nullptr);
    EXPECT_EQ(controller(briefing)["mission_no"], 7);

    json above = report("above.json");
    EXPECT_EQ(showing(above, "/M_complete_Panel"), nullptr) << "not before the pad";
    const Vec pad = vec(watched(above, "/Mission08(Clone)/FinishPad")["position"]);
    EXPECT_GT(pad.y, 30) << "a roof, not the street";

    json end = report("end.json");
    ASSERT_NE(showing(end, "/M_complete_Panel"), nullptr);
    const json& heli = watched(end, heli_path);
    const Vec at = vec(heli["position"]);
    EXPECT_LT(horizontal(at, pad), 7) << "on the pad";
    EXPECT_NEAR(at.y, pad.y, 1.0);
    const json& controls = heli["fields"]["HelicopterController"];
    EXPECT_GT(controls["_engineForce"].get<double>(), 1000) << "the engine keeps running at this end point";
    EXPECT_TRUE(controls["EnableControls"].get<bool>());
    EXPECT_EQ(end["store"]["Cash"], 700) << "100 to start with and 600 won";
    EXPECT_EQ(end["store"]["LastMissionplayed"], 8);
    EXPECT_EQ(sound_count(end, "Mcom"), 0) << "this end point is silent";
    EXPECT_EQ(sound_count(end, "Mfail"), 0);
    expect_no_errors(end);
}

}  // namespace
}  // namespace sky::test
