// The first mission flown as a player flies it, in the game scene, with the keyboard: from the
// menu into free flight, into the first start marker, the briefing and Go, through the
// checkpoint rings to the landing pad, and the success screen with its reward stored, its time
// and try; then the missions list ticks the mission with its best time.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/services/store.h"
#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

using nlohmann::json;

constexpr int rings = 4;
constexpr const char* route = "/Mission01(Clone)/Route";

// Menu to free flight, then forward into the first start marker 25 m ahead: the engine stops,
// the briefing opens 2 s later and offers Go 6 s after that.
const std::string to_briefing =
    "0 watch /GameController canvas_handler CheckPointCounter Mission_description_string mission_no\n"
    "0.5 click MainMenuPanel/GoToGarage\n"
    "1.0 click VehicleSelectionPanel/Play\n"
    "4.6 key_down Up\n"
    "5.6 key_up Up\n"
    "5.6 key_down W\n"
    "8.0 key_up W\n"
    "10.5 state briefing.json\n"
    "16.2 state go.json\n"
    "16.5 click mission_Assign_panel/Go\n"
    "18.0 watch /Mission01(Clone)/Route CheckpointController CheckpointId\n"
    "18.0 watch /Mission01(Clone)/Arrow\n"
    "18.0 watch /Mission01(Clone)/FinishPad\n";

// The mission starts at 17.5 s, standing on the plaza facing north. Up and away over the plaza
// into the first ring, sliding right into the street while climbing for the second, along the
// street through the third and fourth, then left and down onto the pad beside it.
const std::string flight =
    "18.0 key_down Up\n"
    "19.8 key_down W\n"
    "22.0 key_up Up\n"
    "23.6 key_down Right\n"
    "23.6 key_down Up\n"
    "28.5 key_up Up\n"
    "28.9 key_up Right\n"
    "29.5 key_down Up\n"
    "31.5 key_up Up\n"
    "32.5 key_down Up\n"
    "34.2 key_up Up\n"
    "36.0 key_down Up\n"
    "37.6 key_up Up\n"
    "40.0 key_down Left\n"
    "41.4 key_up W\n"
    "42.4 key_down Down\n"
    "43.3 key_up Left\n"
    "45.0 key_up Down\n";

constexpr double first_sample = 18.0, last_sample = 50.0, sample_step = 0.5;

struct FirstMission : GameRun {
    ProgramResult run() {
        const std::string samples = state_samples(first_sample, last_sample, sample_step);
        return GameRun::run(to_briefing + flight + samples + "50.5 quit\n");
    }
};

TEST_F(FirstMission, FliesTheCheckpointsToThePadAndIsPaid) {
    ProgramResult r = run();
    ASSERT_EQ(r.exit_code, 0) << r.err;

    json briefing = report("briefing.json");
    ASSERT_NE(showing(briefing, "/mission_Assign_panel"), nullptr) << "the briefing of the marker flown into";
    EXPECT_EQ(controller(briefing)["mission_no"], 0);
    EXPECT_EQ((*showing(briefing, "/mission_no_text"))["text"], "1");
    EXPECT_EQ(showing(briefing, "/mission_Assign_panel/Go"), nullptr) << "Go waits six seconds";

    json go = report("go.json");
    ASSERT_NE(showing(go, "/mission_Assign_panel/Go"), nullptr);
    const std::string text = controller(go)["Mission_description_string"][0];
    EXPECT_FALSE(text.empty());
    ASSERT_NE(showing(go, "/Mission_des_text"), nullptr);
    EXPECT_EQ((*showing(go, "/Mission_des_text"))["text"], text) << "typed out in full by then";
    EXPECT_EQ(go["store"]["LastMissionplayed"], 0);

    // Along the flight: the counter climbs one ring at a time to all of them, the arrow stays up
    // until the last ring, and the success screen follows the landing.
    int counted = 0, last_route_id = 0;
    double done_at = -1;
    bool arrow_gone_after_last = false;
    for (double t = first_sample; t <= last_sample + 1e-9; t += sample_step) {
        SCOPED_TRACE(t);
        json s = report(sample_name(t));
        if (showing(s, "/M_complete_Panel")) {
            if (done_at < 0) done_at = t;
            continue;
        }
        ASSERT_EQ(showing(s, "/M_failed_Panel"), nullptr);
        ASSERT_NE(showing(s, "/GamePlay/Counter"), nullptr);
        const int n = controller(s)["CheckPointCounter"];
        EXPECT_GE(n, counted) << "one ring at a time";
        EXPECT_LE(n, counted + 1);
        counted = n;
        EXPECT_EQ((*showing(s, "/Counter/Value"))["text"], std::to_string(n) + "/" + std::to_string(rings)) << "passed/total";
        last_route_id = watched(s, route)["fields"]["CheckpointController"]["CheckpointId"];
        const bool arrow = watched(s, "/Mission01(Clone)/Arrow")["active"];
        EXPECT_EQ(arrow, n < rings);
        EXPECT_EQ(watched(s, "/Mission01(Clone)/FinishPad")["active"].get<bool>(), n == rings) << "the pad opens after the last ring";
        arrow_gone_after_last = !arrow && n == rings;
    }
    EXPECT_EQ(counted, rings) << "every ring flown through";
    EXPECT_EQ(last_route_id, rings) << "the route heard of every ring";
    EXPECT_TRUE(arrow_gone_after_last);
    ASSERT_GT(done_at, 0) << "landed on the pad";

    json end = report("end.json");
    expect_paid(end, 1);
    EXPECT_EQ(sound_count(end, "Beep"), rings + 1) << "a chime for each ring and one as the pad opens";
    EXPECT_EQ(sound_count(end, "Mcom"), 1) << "the pad is reached once";
    EXPECT_EQ(sound_count(end, "Mfail"), 0);
    for (const auto& line : end["log"]) EXPECT_EQ(line.get<std::string>().find("error"), std::string::npos) << line;
}

// The same flight, then the missions list: the win showed its time and try, and the first
// mission is ticked with its best time from the stored progress, the others are not.
TEST_F(FirstMission, TheWinShowsItsTimeAndTryAndTheMissionsListTicksIt) {
    ProgramResult r = GameRun::run(to_briefing + flight +
                                   "50.0 state won.json\n50.5 click M_complete_Panel/Continue\n"
                                   "52.0 click MissionsBtn/OpenMissionsPanel\n52.5 state list.json\n53 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json won = report("won.json");
    ASSERT_NE(showing(won, "/M_complete_Panel"), nullptr) << "the first mission was won";
    const int best = won["store"]["MissionBest_1"];
    EXPECT_GT(best, 20);
    EXPECT_LT(best, 80);
    EXPECT_EQ(won["store"]["MissionDone_1"], 1);
    const std::string time = (*showing(won, "/M_complete_Panel/MissionTime"))["text"];
    EXPECT_EQ(time, "Time " + std::to_string(best / 60) + ":" + (best % 60 < 10 ? "0" : "") +
                        std::to_string(best % 60) + "   New best!");
    EXPECT_EQ((*showing(won, "/M_complete_Panel/MissionTries"))["text"], "First try!");
    for (int n = 0; n < 3; ++n) EXPECT_NE(showing(won, "/M_complete_Panel/Star" + std::to_string(n)), nullptr);

    json list = report("list.json");
    ASSERT_NE(showing(list, "/Missions_Panel"), nullptr);
    EXPECT_NE(showing(list, "/GoToMission0/Done"), nullptr) << "ticked";
    const json* label = showing(list, "/GoToMission0/Best");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*label)["text"], "best " + time.substr(5, time.find(' ', 5) - 5));
    for (int i = 1; i < 15; ++i) {
        EXPECT_EQ(showing(list, "/GoToMission" + std::to_string(i) + "/Done"), nullptr) << i;
        EXPECT_EQ(showing(list, "/GoToMission" + std::to_string(i) + "/Best"), nullptr) << i;
    }
}

// The same flight on the keyboard alone: Enter takes the briefing's GO, Space the success
// screen's CONTINUE; and the other way round on a second run.
TEST_F(FirstMission, EnterAndSpacePressTheOfferedGoAndContinue) {
    struct Case {
        const char* go_key;
        const char* continue_key;
    };
    for (const Case& c : {Case{"Return", "Space"}, Case{"Space", "Return"}}) {
        SCOPED_TRACE(c.go_key);
        std::filesystem::remove_all(dir / "data");
        std::string script = to_briefing;
        const std::string go = "16.5 click mission_Assign_panel/Go\n";
        script.replace(script.find(go), go.size(), std::string("16.5 tap ") + c.go_key + "\n");
        ProgramResult r = GameRun::run(script + flight + "17.4 state started.json\n50.0 state won.json\n50.5 tap " +
                                       c.continue_key + "\n51.0 state on.json\n51.2 quit\n");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        json started = report("started.json");
        EXPECT_EQ(showing(started, "/mission_Assign_panel/Go"), nullptr) << "GO was pressed";
        EXPECT_NE(showing(started, "/mission_Assign_panel/Starting"), nullptr);
        ASSERT_NE(showing(report("won.json"), "/M_complete_Panel"), nullptr) << "the flight won as with the click";
        json on = report("on.json");
        EXPECT_EQ(showing(on, "/M_complete_Panel"), nullptr) << "CONTINUE was pressed";
        EXPECT_NE(showing(on, "/GamePlay"), nullptr);
    }
}

// The fifth success brings the "rate us" popup over the success screen. The back key closes the
// popup first, as LATER does (the count starts again), then the success screen under it; the HUD
// comes back with nothing over it.
TEST_F(FirstMission, BackKeyClosesTheRateUsPopupBeforeTheSuccessScreen) {
    {
        // Four missions won before, and the consent screen answered.
        Store store(dir / "data" / "store.sqlite3");
        store.set_int("Game Won", 4);
        store.set_int("PolicyCheck", 1);
        store.set_int("npa", 0);
    }
    ProgramResult r = GameRun::run(to_briefing + flight +
                                   "50.0 state popup.json\n"
                                   "50.2 tap Escape\n"
                                   "50.4 state later.json\n"
                                   "50.6 tap Escape\n"
                                   "50.8 state flying.json\n"
                                   "51.0 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    struct Sample {
        const char* name;
        bool popup, success, hud;
    };
    for (const Sample& c : {Sample{"popup.json", true, true, false}, Sample{"later.json", false, true, false},
                            Sample{"flying.json", false, false, true}}) {
        SCOPED_TRACE(c.name);
        json s = report(c.name);
        EXPECT_EQ(showing(s, "/Rate_us_popup_panel") != nullptr, c.popup);
        EXPECT_EQ(showing(s, "/Rate_us_popup_panel/Dim") != nullptr, c.popup) << "its dimmed backdrop with it";
        EXPECT_EQ(showing(s, "/M_complete_Panel") != nullptr, c.success);
        EXPECT_EQ(showing(s, "/GamePlay") != nullptr, c.hud);
        EXPECT_EQ(showing(s, "/Quit_Panel"), nullptr);
    }
    EXPECT_EQ(report("later.json")["store"]["Game Won"], 0) << "closed as LATER closes it";
    EXPECT_EQ(report("flying.json")["time_scale"], 1.0);
}

}  // namespace
}  // namespace sky::test
