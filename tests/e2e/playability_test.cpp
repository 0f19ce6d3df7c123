// Whole runs of the faults a new player met, driven through the controls: a mission's pad that
// is live only once its objective is met, start markers that must be flown into, and a pause
// screen and quit prompt that keep time stopped.
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

using nlohmann::json;

constexpr const char* heli_path = "/Sparrow(Clone)";

struct Playability : GameRun {
    Vec heli(const json& s) { return vec(watched(s, heli_path)["position"]); }
};

// Mission 1 taken up and nothing flown: the pad is not there to land on, nothing is paid.
TEST_F(Playability, APadIsNotLiveBeforeItsObjective) {
    const std::string script = "1.2 watch /Sparrow(Clone)\n" + menu_to_free_flight + take_up_mission(0) +
                               "21.2 watch /Mission01(Clone)/FinishPad\n"
                               "24.0 state started.json\n"
                               "24.5 quit\n";
    ProgramResult r = run(script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json s = report("started.json");
    ASSERT_NE(showing(s, "/GamePlay/Counter"), nullptr) << "the mission runs";
    EXPECT_FALSE(watched(s, "/Mission01(Clone)/FinishPad")["active"].get<bool>()) << "no ring passed, no pad";
    EXPECT_EQ(s["store"].value("Cash", 100), 100);
}

// The follow mission lost by hovering in its start column: the markers come back around the
// hovering helicopter and take nothing up, through the failure screen and after Continue; the
// helicopter keeps flying. Climbing out of the column and dropping back in takes the mission up.
TEST_F(Playability, AStartMarkerMustBeFlownInto) {
    const std::string script = "0 watch /GameController canvas_handler mission_no\n"
                               "1.2 watch /Sparrow(Clone)\n" +
                               menu_to_free_flight + take_up_mission(1) +
                               "21.5 key_down Up\n26.3 key_up Up\n"
                               "48.0 state failed.json\n"
                               "48.5 click M_failed_Panel/Continue\n"
                               "53.0 state after.json\n"
                               "53.5 key_down Up\n62.0 key_up Up\n"
                               "63.0 state above.json\n"
                               "63.5 key_down Down\n69.0 key_up Down\n"
                               "75.0 state back_in.json\n"
                               "75.5 quit\n";
    ProgramResult r = run(script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json failed = report("failed.json");
    ASSERT_NE(showing(failed, "/M_failed_Panel"), nullptr);
    EXPECT_EQ(showing(failed, "/mission_Assign_panel"), nullptr);
    json after = report("after.json");
    EXPECT_EQ(showing(after, "/M_failed_Panel"), nullptr);
    EXPECT_EQ(showing(after, "/mission_Assign_panel"), nullptr) << "no briefing over the flight";
    EXPECT_EQ(after["store"]["LastMissionplayed"], 1) << "the stored next mission stays";
    EXPECT_GT(heli(after).y, 15) << "the engine runs on: no 40 m drop";
    json above = report("above.json");
    EXPECT_GT(heli(above).y, heli(after).y + 10) << "climbed out of the column";
    json back = report("back_in.json");
    ASSERT_NE(showing(back, "/mission_Assign_panel"), nullptr) << "flown into again, the marker takes it up";
    EXPECT_EQ(controller(back)["mission_no"], 1);
}

// Pause, QUIT GAME, NO: still paused with W held; QUIT GAME and Esc closes the prompt back to
// the pause screen, still paused; RESUME lets time run again.
TEST_F(Playability, PauseAndTheQuitPromptKeepTimeStopped) {
    const std::string script = "1.2 watch /Sparrow(Clone)\n" + menu_to_free_flight +
                               "4.6 key_down Up\n6.0 key_up Up\n"
                               "6.0 key_down W\n"
                               "7.0 click GamePlay/Pause_Resume\n"
                               "7.5 state paused.json\n"
                               "8.0 click Pause_Panel/Quit\n"
                               "8.5 click Quit_Panel/Quit\n"
                               "10.5 state no.json\n"
                               "11.0 click Pause_Panel/Quit\n"
                               "11.5 tap Escape\n"
                               "13.5 state esc.json\n"
                               "14.0 click Pause_Panel/Pause_Resume\n"
                               "15.5 state resumed.json\n"
                               "16.0 quit\n";
    ProgramResult r = run(script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json paused = report("paused.json");
    EXPECT_EQ(paused["time_scale"], 0);
    for (const char* name : {"no.json", "esc.json"}) {
        SCOPED_TRACE(name);
        json s = report(name);
        EXPECT_EQ(s["time_scale"], 0);
        ASSERT_NE(showing(s, "/Pause_Panel"), nullptr) << "back to the screen that was up";
        EXPECT_EQ(showing(s, "/Quit_Panel"), nullptr);
        EXPECT_LT(distance(heli(s), heli(paused)), 0.01) << "nothing moves under PAUSED";
    }
    json resumed = report("resumed.json");
    EXPECT_EQ(resumed["time_scale"], 1);
    EXPECT_EQ(showing(resumed, "/Pause_Panel"), nullptr);
    EXPECT_GT(distance(heli(resumed), heli(paused)), 1) << "flying again";
}

// Each garage page names its helicopter.
TEST_F(Playability, TheGaragePageNamesItsHelicopter) {
    ProgramResult r = run("0.5 click MainMenuPanel/GoToGarage\n"
                          "1.0 state first.json\n"
                          "1.5 click VehicleSelectionPanel/Next\n"
                          "2.0 state second.json\n"
                          "2.5 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (const auto& [file, name] : {std::pair{"first.json", "SPARROW"}, std::pair{"second.json", "KESTREL"}}) {
        SCOPED_TRACE(file);
        const json page = report(file);
        const json* title = showing(page, "/VehicleSelectionPanel/HelicopterName");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ((*title)["text"], name);
    }
}

// PLAY on a locked page flies nothing and says why; back on the unlocked page it flies that one.
TEST_F(Playability, PlayOnALockedHelicopterSaysItIsLocked) {
    ProgramResult r = run("0.5 click MainMenuPanel/GoToGarage\n"
                          "1.0 click VehicleSelectionPanel/Next\n"
                          "1.5 click VehicleSelectionPanel/Play\n"
                          "1.6 watch /GameController canvas_handler Player\n"
                          "4.0 state locked.json\n"
                          "4.2 click VehicleSelectionPanel/Previous\n"
                          "4.6 click VehicleSelectionPanel/Play\n"
                          "5.0 state flying.json\n"
                          "5.2 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const json locked = report("locked.json");
    EXPECT_NE(showing(locked, "/VehicleSelectionPanel/Lock"), nullptr) << "still on the locked page";
    EXPECT_TRUE(controller(locked)["Player"].is_null()) << "no helicopter flies";
    const json* note = showing(locked, "/VehicleSelectionPanel/PriceTxt");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ((*note)["text"], "Locked: unlock it or pick another one");
    const json flying = report("flying.json");
    EXPECT_EQ(showing(flying, "/VehicleSelectionPanel"), nullptr);
    EXPECT_EQ(controller(flying)["Player"]["path"], "/Sparrow(Clone)") << "the unlocked page's helicopter";
}

}  // namespace
}  // namespace sky::test
