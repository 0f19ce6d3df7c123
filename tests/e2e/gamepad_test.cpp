// The game with a controller only, through the engine's controller input: a round of the menus
// with the focus (garage and back, the quit prompt opened and closed), then Play, flying into
// the first start marker with the trigger and the stick, Go on the briefing, and the mission
// running. The HUD speaks the controller's language while it is in use, and pulling the
// controller out hands the game back to the keyboard.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

// Controller input begins after the first second, when the menu is surely the screen that is up.
const std::string round_and_mission =
    "0 watch /GameController canvas_handler mission_no\n"
    "1.2 pad_plug\n"
    "1.3 pad_tap a\n"  // the focus comes up on GARAGE
    "1.6 state garage.json\n"
    "1.7 pad_tap b\n"
    "2 state menu.json\n"
    "2.1 pad_tap b\n"
    "2.3 state quit.json\n"
    "2.4 pad_tap a\n"
    "2.7 state menu2.json\n"
    "2.8 pad_tap a\n"
    "3.1 pad_tap a\n"  // PLAY
    "6.2 state flight.json\n"
    "6.3 pad_axis righttrigger 1\n"
    "7.3 pad_axis righttrigger 0\n"
    "7.3 pad_axis lefty -1\n"
    "9.7 pad_axis lefty 0\n"
    "12.2 state briefing.json\n"
    "17.9 state go.json\n"
    "18 pad_tap dpright\n"
    "18.2 pad_tap a\n"
    "20 state running.json\n"
    "20.2 pad_unplug\n"
    "20.4 state unplugged.json\n"
    "20.5 quit\n";

class GamepadRun : public GameRun {
protected:
    static std::string focus(const json& r) {
        const json& f = r["gamepad"]["focus"];
        return f.is_null() ? "" : f.get<std::string>();
    }
    static std::string text_of(const json& r, const std::string& tail) {
        const json* e = showing(r, tail);
        return e && e->contains("text") ? (*e)["text"].get<std::string>() : "(not showing)";
    }
};

TEST_F(GamepadRun, MenuRoundThenFliesIntoTheFirstMissionAndStartsIt) {
    ProgramResult result = run(round_and_mission);
    ASSERT_EQ(result.exit_code, 0) << result.err;

    json garage = report("garage.json");
    EXPECT_NE(showing(garage, "/VehicleSelectionPanel"), nullptr) << "A pressed GARAGE";
    EXPECT_EQ(focus(garage), "/Canvas/VehicleSelectionPanel/Play") << "a new screen starts on its main button";
    json menu = report("menu.json");
    EXPECT_NE(showing(menu, "/MainMenuPanel"), nullptr) << "B is the back key in the garage";
    json quit = report("quit.json");
    ASSERT_NE(showing(quit, "/Quit_Panel"), nullptr) << "B on the menu opens the quit prompt";
    EXPECT_EQ(focus(quit).rfind("/Canvas/Quit_Panel/", 0), 0u) << "the prompt covers the menu and takes the focus";
    json menu2 = report("menu2.json");
    EXPECT_EQ(showing(menu2, "/Quit_Panel"), nullptr) << "A on the prompt's close button";
    EXPECT_EQ(focus(menu2), "/Canvas/MainMenuPanel/GoToGarage");

    json flight = report("flight.json");
    ASSERT_NE(showing(flight, "/GamePlay"), nullptr);
    EXPECT_EQ(focus(flight), "") << "no menu focus over the flight HUD";
    EXPECT_EQ(text_of(flight, "/SpeedUpClick/Hint"), "RT  UP") << "controller hints while it is in use";
    EXPECT_EQ(text_of(flight, "/Pause_Resume/PadHint/Label"), "START");

    expect_briefing_offered(0);
    EXPECT_EQ(focus(report("go.json")), "/Canvas/mission_Assign_panel/Abort");
    json running = report("running.json");
    EXPECT_TRUE(running["canvas_handler"]["mission_continue"]) << "Go pressed with A after moving right to it";
    EXPECT_NE(showing(running, "/GamePlay"), nullptr);

    json unplugged = report("unplugged.json");
    EXPECT_EQ(unplugged["gamepad"]["connected"], 0);
    EXPECT_EQ(text_of(unplugged, "/SpeedUpClick/Hint"), "UP") << "keyboard hints once the controller is gone";
    EXPECT_EQ(text_of(unplugged, "/Pause_Resume/PadHint/Label"), "P") << "the badge shows the key";
    EXPECT_EQ(text_of(unplugged, "/MissionsBtn/OpenMissionsPanel/PadHint/Label"), "(not showing)")
        << "a button with no key of its own has no badge on the keyboard";
    expect_no_errors(unplugged);
}

TEST_F(GamepadRun, StartPausesAndResumesAndScriptsRefuseAPadThatIsNotThere) {
    ProgramResult result = run("0.5 click MainMenuPanel/GoToGarage\n"
                               "1.0 click VehicleSelectionPanel/Play\n"
                               "4.5 pad_plug\n"
                               "4.6 pad_tap start\n"
                               "4.8 state paused.json\n"
                               "4.9 pad_tap start\n"
                               "5.1 state resumed.json\n"
                               "5.2 pad_unplug\n"
                               "5.3 pad_tap a\n");
    EXPECT_EQ(result.exit_code, 3) << result.err;
    EXPECT_NE(result.err.find("no controller is plugged in"), std::string::npos) << result.err;
    json paused = report("paused.json");
    EXPECT_NE(showing(paused, "/Pause_Panel"), nullptr);
    EXPECT_EQ(paused["time_scale"], 0);
    json resumed = report("resumed.json");
    EXPECT_EQ(showing(resumed, "/Pause_Panel"), nullptr);
    EXPECT_EQ(resumed["time_scale"], 1);
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

// In flight, sample by sample: the left stick is a finger on the joystick (nothing inside its
// rest, the deflection beyond), a trigger and a shoulder hold the HUD's UP and LEFT buttons,
// A does nothing while no mission button shows, and pausing lets go of what was held.
TEST_F(GamepadRun, InFlightTheControllerWorksTheJoystickAndTheHoldButtons) {
    ProgramResult result = run(
        "0 watch /GameController canvas_handler speedUpkey LeftTurnKey\n"
        "0 watch STC SimpleTouchController movementVector touchPresent\n"
        "0.5 click MainMenuPanel/GoToGarage\n"
        "1.0 click VehicleSelectionPanel/Play\n"
        "4.5 pad_plug\n"
        "4.6 pad_axis leftx 0.1\n"
        "4.8 state rest.json\n"
        "4.9 pad_axis leftx 0.5\n"
        "5.0 pad_axis lefty -1\n"
        "5.2 state pushed.json\n"
        "5.3 pad_axis leftx 0\n"
        "5.3 pad_axis lefty 0\n"
        "5.3 pad_axis righttrigger 0.9\n"
        "5.3 pad_down leftshoulder\n"
        "5.3 pad_down a\n"
        "5.5 state held.json\n"
        "5.6 pad_tap start\n"
        "5.8 state paused.json\n"
        "5.9 quit\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    auto stick = [](const json& r) { return watched(r, "/Canvas/GamePlay/STC")["fields"]["SimpleTouchController"]; };

    json rest = report("rest.json");
    EXPECT_EQ(stick(rest)["touchPresent"], false) << "a stick resting off centre is no finger";
    json pushed = report("pushed.json");
    EXPECT_EQ(stick(pushed)["touchPresent"], true);
    EXPECT_NEAR(stick(pushed)["movementVector"][0].get<double>(), 0.5, 0.05) << "right, as far as the stick";
    EXPECT_NEAR(stick(pushed)["movementVector"][1].get<double>(), 1.0, 0.05) << "full forward";

    json held = report("held.json");
    EXPECT_EQ(stick(held)["touchPresent"], false) << "back at rest: the finger is lifted";
    EXPECT_EQ(controller(held)["speedUpkey"], true) << "RT holds UP";
    EXPECT_EQ(controller(held)["LeftTurnKey"], true) << "LB holds LEFT";
    expect_no_errors(held);

    json paused = report("paused.json");
    EXPECT_NE(showing(paused, "/Pause_Panel"), nullptr);
    EXPECT_EQ(controller(paused)["speedUpkey"], false) << "the HUD went away under the held buttons";
    EXPECT_EQ(controller(paused)["LeftTurnKey"], false);
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

// In a combat mission, airborne after holding RT, A works the FIRE button that shows: a
// missile leaves.
TEST_F(GamepadRun, AFiresTheMissileOfACombatMission) {
    ProgramResult result = run(menu_to_free_flight + take_up_mission(4) +
                               "21.5 pad_plug\n"
                               "21.6 pad_axis righttrigger 1\n"
                               "23.5 pad_axis righttrigger 0\n"
                               "23.6 pad_tap a\n"
                               "23.9 watch Missile(Clone)\n"
                               "24.0 quit\n");
    ASSERT_EQ(result.exit_code, 0) << "a missile to watch: " << result.err;
    json end = report("end.json");
    EXPECT_EQ(watched(end, "/Missile(Clone)")["active"], true);
    EXPECT_EQ((*showing(end, "/FireBtn/ShootMissile/PadHint/Label"))["text"], "A");
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

// P and the controller's Start follow the one pause rule: never under the quit prompt, whether
// the prompt came over the pause screen (its QUIT button) or over the flight (the back key);
// out from under it, either resumes.
TEST_F(GamepadRun, PauseInputsLeaveTheQuitPromptAloneOverPauseAndOverFlight) {
    for (const char* input : {"tap P", "pad_tap start"}) {
        SCOPED_TRACE(input);
        std::filesystem::remove_all(dir / "data");  // a fresh store: the consent screen again
        const std::string in = input;
        ProgramResult result = run("0.5 click MainMenuPanel/GoToGarage\n"
                                   "1.0 click VehicleSelectionPanel/Play\n"
                                   "4.5 pad_plug\n"
                                   "4.6 click GamePlay/Pause_Resume\n"
                                   "4.8 click Pause_Panel/Quit\n"
                                   "5.0 " + in + "\n"
                                   "5.2 state over_pause.json\n"
                                   "5.4 click Quit_Panel/Quit\n"
                                   "5.6 " + in + "\n"
                                   "5.8 state resumed.json\n"
                                   "6.0 tap Escape\n"
                                   "6.2 " + in + "\n"
                                   "6.4 state over_flight.json\n"
                                   "6.5 quit\n");
        ASSERT_EQ(result.exit_code, 0) << result.err;
        struct Sample {
            const char* name;
            bool prompt, pause;
            double time_scale;
        };
        for (const Sample& c : {Sample{"over_pause.json", true, true, 0}, Sample{"resumed.json", false, false, 1},
                                Sample{"over_flight.json", true, false, 0}}) {
            SCOPED_TRACE(c.name);
            json r = report(c.name);
            EXPECT_EQ(showing(r, "/Quit_Panel") != nullptr, c.prompt);
            EXPECT_EQ(showing(r, "/Pause_Panel") != nullptr, c.pause);
            EXPECT_EQ(r["time_scale"], c.time_scale);
        }
    }
}

}  // namespace
}  // namespace sky::test
