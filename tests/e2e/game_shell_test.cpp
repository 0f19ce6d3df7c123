// The whole game scene driven as a player drives it: main menu, garage, Play, the loading cover
// and free flight with its HUD, a hold button, the quit prompt and pause, all through the real
// pointer and key path, checked in the state report.
#include <cstdlib>
#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

using nlohmann::json;

struct GameShell : GameRun {
    // Keeps the report's order and repeats, so comparing the result with a whole vector checks how
    // many sounds played and that no other clip is among them.
    static std::vector<std::string> clips(const json& r) {
        std::vector<std::string> out;
        for (const auto& s : r["sounds"]) out.push_back(s["clip"]);
        return out;
    }
};

TEST_F(GameShell, MenuGaragePlayAndFreeFlight) {
    // The data folder is new, so run() puts the consent click at 0.2 s in front of these lines.
    // Each report is taken a little after the input it checks, so moving an input means moving its
    // report too. Play at 1.7 lifts the cover at about 4.7, which puts loading.json at 2.2 under
    // it and flight.json at 5.6 after it.
    ProgramResult r = run(
        "0 watch /GameController canvas_handler PlayerToSelect Altitude speedUpkey Player\n"
        "0.5 state menu.json\n"
        "0.6 click MainMenuPanel/GoToGarage\n"
        "1.0 click VehicleSelectionPanel/Next\n"
        "1.2 click VehicleSelectionPanel/Previous\n"
        "1.4 click SelectPlayerBtn/SelectPlayer\n"
        "1.6 state garage.json\n"
        "1.7 click VehicleSelectionPanel/Play\n"
        "2.0 tap Escape\n"
        "2.2 state loading.json\n"
        "5.6 state flight.json\n"
        "5.8 press GamePlay/SpeedUpClick\n"
        "6.0 state holding.json\n"
        "6.1 release GamePlay/SpeedUpClick\n"
        "6.5 tap Escape\n"
        "6.8 state quit.json\n"
        "7.0 tap Escape\n"
        "7.3 click GamePlay/Pause_Resume\n"
        "7.6 state paused.json\n"
        "7.8 click Pause_Panel/Pause_Resume\n"
        "8.0 tap P\n"
        "8.2 state key_paused.json\n"
        "8.4 tap P\n"
        "8.6 quit\n");
    // Ends the test here when the run failed, as the reports parsed below may not have been
    // written.
    ASSERT_EQ(r.exit_code, 0) << r.err;

    json menu = report("menu.json");
    ASSERT_NE(showing(menu, "/MainMenuPanel"), nullptr);
    EXPECT_EQ(showing(menu, "/VehicleSelectionPanel"), nullptr);
    // Has to be an ASSERT: showing() returns null for an entry that is not up, and the next line
    // dereferences it.
    ASSERT_NE(showing(menu, "/TotalCash"), nullptr);
    EXPECT_EQ((*showing(menu, "/TotalCash"))["text"], "100 $");
    // A fresh installation reads its defaults; the only keys are the consent screen's answer and
    // the banner rotation.
    for (const auto& [key, value] : menu["store"].items())
        EXPECT_TRUE(key.rfind("XPR_ADSlot_", 0) == 0 || key == "PolicyCheck" || key == "npa") << key;
    EXPECT_EQ(menu["store"]["PolicyCheck"], 1);
    EXPECT_EQ(menu["store"]["npa"], 0);
    EXPECT_EQ(menu["time_scale"], 1.0);
    EXPECT_EQ(menu["listener_volume"], 1.0);
    // The field is JSON null before Play; loading.json below finds an object in it.
    EXPECT_EQ(controller(menu)["Player"], nullptr);

    json garage = report("garage.json");
    ASSERT_NE(showing(garage, "/VehicleSelectionPanel"), nullptr);
    EXPECT_EQ(showing(garage, "/MainMenuPanel"), nullptr);
    EXPECT_EQ((*showing(garage, "/TotalCashIncarSelection"))["text"], "100 $");
    // Next and then Previous come back to where the garage began, so SelectPlayer stores index 0.
    EXPECT_EQ(garage["store"]["PlayerNo"], 0);
    EXPECT_EQ(controller(garage)["PlayerToSelect"], 0);
    // One sound each for GoToGarage, Next, Previous and SelectPlayer. The exact list leaves no
    // room for one from the consent click, and Play comes only after this report.
    EXPECT_EQ(clips(garage), (std::vector<std::string>(4, "btn_click")));

    json loading = report("loading.json");
    EXPECT_NE(showing(loading, "/LoadingPanel"), nullptr);
    EXPECT_EQ(showing(loading, "/GamePlay"), nullptr);
    EXPECT_EQ(showing(loading, "/Quit_Panel"), nullptr) << "the back key waits under the cover";
    ASSERT_TRUE(controller(loading)["Player"].is_object());

    json flight = report("flight.json");
    EXPECT_EQ(showing(flight, "/LoadingPanel"), nullptr);
    ASSERT_NE(showing(flight, "/GamePlay"), nullptr);
    ASSERT_NE(showing(flight, "/AltitudeText"), nullptr);
    std::string altitude = (*showing(flight, "/AltitudeText"))["text"];
    // At least two digits before the point and one after, so a height of 3.2 must read 03.2.
    EXPECT_TRUE(std::regex_match(altitude, std::regex("\\d{2,}\\.\\d"))) << altitude;
    // Rounding to one decimal moves the value by up to 0.05; the extra 0.001 allows for
    // floating-point error.
    EXPECT_NEAR(std::stod(altitude), controller(flight)["Altitude"].get<double>(), 0.051);
    EXPECT_LT(controller(flight)["Altitude"].get<double>(), 5.0) << "standing at its start, near the ground";
    const json& heli = controller(flight)["Player"];
    EXPECT_TRUE(heli["active"].get<bool>());
    // The minimap draws in free flight.
    bool minimap_drawn = false;
    // Looks for the name in the middle of the path, since showing() matches endings only.
    for (const auto& e : flight["showing"])
        if (e["path"].get<std::string>().find("/MiniMap/") != std::string::npos) minimap_drawn = true;
    EXPECT_TRUE(minimap_drawn);

    // The report is a temporary and controller() returns a reference into it, valid only until
    // this statement ends. Keep the report in a variable to read more from it.
    EXPECT_EQ(controller(report("holding.json"))["speedUpkey"], true);

    json quit = report("quit.json");
    EXPECT_NE(showing(quit, "/Quit_Panel"), nullptr);
    EXPECT_EQ(quit["time_scale"], 0.0);
    EXPECT_EQ(controller(quit)["speedUpkey"], false);

    json paused = report("paused.json");
    EXPECT_EQ(showing(paused, "/Quit_Panel"), nullptr);
    EXPECT_NE(showing(paused, "/Pause_Panel"), nullptr);
    EXPECT_EQ(paused["time_scale"], 0.0);
    EXPECT_EQ(paused["listener_volume"], 0.0);

    // P toggles, so if the panel's button at 7.8 had failed to resume, the tap at 8.0 would have
    // resumed instead and no panel would show here.
    json key_paused = report("key_paused.json");
    EXPECT_NE(showing(key_paused, "/Pause_Panel"), nullptr) << "P pauses like the HUD button";
    EXPECT_EQ(key_paused["time_scale"], 0.0);

    json end = report("end.json");
    EXPECT_EQ(end["time_scale"], 1.0);
    EXPECT_EQ(end["listener_volume"], 1.0);
    EXPECT_NE(showing(end, "/GamePlay"), nullptr);
    for (const auto& line : end["log"]) EXPECT_EQ(line.get<std::string>().find("error"), std::string::npos) << line;
}

TEST_F(GameShell, SoundSwitchAndStoredProgressCarryOverToTheNextRun) {
    // Two taps of M after the click cancel out if the key flips the setting, so the state the
    // click left, sound off, is expected at the end.
    ProgramResult r = run(
        "0.3 click SoundSetting\n"
        "0.4 tap M\n"
        "0.5 tap M\n"
        "0.6 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Parsed before the second run, which writes its own end.json over this one.
    json first = report("end.json");
    EXPECT_EQ(first["store"]["AudioVolume"], 0);
    EXPECT_EQ(first["listener_volume"], 0.0);
    EXPECT_EQ(showing(first, "/SoundOn"), nullptr);

    // Same data folder, so run() adds no consent click, and the script touches no sound control: a
    // silent listener can only come from the store.
    r = run("0.3 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json second = report("end.json");
    EXPECT_EQ(second["listener_volume"], 0.0) << "the stored setting is applied at start";
}

}  // namespace
}  // namespace sky::test
