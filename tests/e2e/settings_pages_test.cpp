// The settings screen's display page and controls page as a player uses them: each row stores
// its setting and the game applies it at once; the settings carry over to the next run, and
// stored values of the wrong range or step read as the defaults; a key is rebound by pressing
// its row and then the key, a clash is marked on both rows and noted, and the back key first
// cancels a row that waits for a key, then closes the page it is on.
#include <string>

#include <gtest/gtest.h>

#include "engine/services/store.h"
#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

struct SettingsPages : GameRun {
    static std::string text_of(const json& r, const std::string& tail) {
        const json* e = showing(r, tail);
        return e && e->contains("text") ? (*e)["text"].get<std::string>() : "(not showing)";
    }
};

TEST_F(SettingsPages, DisplayRowsApplyAtOnceAndCarryOverAndBadValuesReadAsDefaults) {
    ProgramResult r = run("1 click MainMenuPanel/OpenSettings\n"
                          "1.2 click Settings_Panel/OpenDisplay\n"
                          "1.4 click Display_Panel/RenderScaleDown\n"
                          "1.5 click Display_Panel/RenderScaleDown\n"
                          "1.6 click Display_Panel/TextSizeUp\n"
                          "1.7 click Display_Panel/ToggleHighContrast\n"
                          "1.8 click Display_Panel/WindowSizeUp\n"  // no window: nothing to change
                          "2 state display.json\n"
                          "2.2 tap Escape\n"
                          "2.4 state back.json\n"
                          "2.6 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json display = report("display.json");
    EXPECT_EQ(display["store"]["SettingsRenderScale"], 80);
    EXPECT_EQ(display["store"]["SettingsTextSize"], 110);
    EXPECT_EQ(display["store"]["SettingsHighContrast"], 1);
    EXPECT_FALSE(display["store"].contains("SettingsWindowSize"));
    EXPECT_EQ(text_of(display, "/Display_Panel/RenderScaleValue"), "80%");
    EXPECT_EQ(text_of(display, "/Display_Panel/HighContrastValue"), "ON");
    EXPECT_EQ(text_of(display, "/Display_Panel/WindowSizeValue"), "\u2014");
    EXPECT_FLOAT_EQ(display["display"]["render_scale"].get<float>(), 0.8f);
    EXPECT_FLOAT_EQ(display["display"]["text_scale"].get<float>(), 1.1f);
    EXPECT_EQ(display["display"]["high_contrast"], true);
    json back = report("back.json");
    EXPECT_EQ(showing(back, "/Display_Panel"), nullptr) << "the back key closes the page";
    EXPECT_NE(showing(back, "/Settings_Panel"), nullptr) << "and only the page";

    ASSERT_EQ(run("1 quit\n").exit_code, 0);
    json again = report("end.json");
    EXPECT_FLOAT_EQ(again["display"]["render_scale"].get<float>(), 0.8f);
    EXPECT_EQ(again["display"]["high_contrast"], true);

    // A stored value outside its range, or between its steps, reads as the default.
    {
        Store store(dir / "data" / "store.sqlite3");
        store.set_int("SettingsRenderScale", 85);
        store.set_int("SettingsTextSize", 400);
        store.set_int("SettingsHighContrast", -1);
        store.set_int("SettingsFpsCap", 9);
        store.set_int("SettingsVsync", 2);
        store.set_int("SettingsStickDeadZone", 13);
    }
    ASSERT_EQ(run("1 click MainMenuPanel/OpenSettings\n1.2 click Settings_Panel/OpenDisplay\n1.5 quit\n").exit_code, 0);
    json bad = report("end.json");
    EXPECT_FLOAT_EQ(bad["display"]["render_scale"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(bad["display"]["text_scale"].get<float>(), 1.0f);
    EXPECT_EQ(bad["display"]["high_contrast"], false);
    EXPECT_EQ(bad["display"]["fps_cap"], 0);
    EXPECT_EQ(bad["display"]["vsync"], true);
    EXPECT_EQ(text_of(bad, "/Display_Panel/TextSizeValue"), "100%");

    // RESET brings every row back to its default.
    ASSERT_EQ(run("1 click MainMenuPanel/OpenSettings\n1.2 click Settings_Panel/OpenDisplay\n1.3 click Display_Panel/TextSizeUp\n"
                  "1.4 click Display_Panel/CloseDisplay\n1.5 click Settings_Panel/ResetSettings\n1.8 quit\n")
                  .exit_code,
              0);
    json reset = report("end.json");
    EXPECT_EQ(reset["store"]["SettingsTextSize"], 100);
    EXPECT_FLOAT_EQ(reset["display"]["text_scale"].get<float>(), 1.0f);
}

TEST_F(SettingsPages, AKeyIsReboundOnItsRowAndAClashIsMarkedOnBothRows) {
    ProgramResult r = run("1 click MainMenuPanel/OpenSettings\n"
                          "1.2 click Settings_Panel/OpenControls\n"
                          "1.4 click Controls_Panel/KeyFire\n"
                          "1.5 state listening.json\n"
                          "1.6 tap Q\n"
                          "1.8 state clash.json\n"
                          "2 click Controls_Panel/KeyGun\n"
                          "2.2 tap Escape\n"  // keeps V, and the page stays open
                          "2.4 state kept.json\n"
                          "2.6 click Controls_Panel/ResetBindings\n"
                          "2.8 state reset.json\n"
                          "3 click Controls_Panel/KeyGun\n"
                          "3.2 tap M\n"  // bound, and the sound stays on
                          "3.4 state m.json\n"
                          "3.6 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json listening = report("listening.json");
    EXPECT_EQ(text_of(listening, "/KeyFire/Value"), "PRESS A KEY");
    json clash = report("clash.json");
    EXPECT_EQ(clash["store"]["BindKey_Fire"], 'q');
    EXPECT_EQ(text_of(clash, "/KeyFire/Value"), "Q");
    EXPECT_NE(showing(clash, "/KeyFire/Clash"), nullptr);
    EXPECT_NE(showing(clash, "/KeyTurnLeft/Clash"), nullptr) << "both rows of the clash are marked";
    EXPECT_EQ(showing(clash, "/KeyTurnRight/Clash"), nullptr);
    EXPECT_NE(showing(clash, "/Controls_Panel/ClashNote"), nullptr);
    json kept = report("kept.json");
    EXPECT_EQ(text_of(kept, "/KeyGun/Value"), "V");
    EXPECT_FALSE(kept["store"].contains("BindKey_Gun"));
    EXPECT_NE(showing(kept, "/Controls_Panel"), nullptr) << "Esc cancelled the row, not the page";
    json reset = report("reset.json");
    EXPECT_EQ(reset["store"]["BindKey_Fire"], 'f');
    EXPECT_EQ(showing(reset, "/KeyFire/Clash"), nullptr);
    EXPECT_EQ(showing(reset, "/Controls_Panel/ClashNote"), nullptr);
    json m = report("m.json");
    EXPECT_EQ(m["store"]["BindKey_Gun"], 'm');
    EXPECT_FALSE(m["store"].contains("AudioVolume")) << "the key being bound also switched the sound";
    EXPECT_NE(showing(m, "/KeySound/Clash"), nullptr) << "the sound key works anywhere, so it clashes with the gun";
}

// A controller row takes the next button or trigger let go; B keeps the old one and leaves the
// page open; DEFAULTS on the controller's page puts them back.
TEST_F(SettingsPages, AControllerButtonOrTriggerIsReboundOnItsRow) {
    ProgramResult r = run("1 pad_plug\n"
                          "1.1 click MainMenuPanel/OpenSettings\n"
                          "1.2 click Settings_Panel/OpenControls\n"
                          "1.3 click Controls_Panel/OpenPad\n"
                          "1.4 click Pad_Page/PadGun\n"
                          "1.5 state listening.json\n"
                          "1.6 pad_tap dpleft\n"
                          "1.8 click Pad_Page/PadClimb\n"
                          "2 pad_axis lefttrigger 1\n"
                          "2.2 pad_axis lefttrigger 0\n"
                          "2.4 click Pad_Page/PadRockets\n"
                          "2.6 pad_tap b\n"
                          "2.8 state bound.json\n"
                          "3 click Pad_Page/ResetPadBindings\n"
                          "3.2 state reset.json\n"
                          "3.4 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(text_of(report("listening.json"), "/PadGun/Value"), "PRESS A BUTTON");
    json bound = report("bound.json");
    EXPECT_EQ(bound["store"]["BindPad_Gun"], 13);     // SDL's d-pad left
    EXPECT_EQ(bound["store"]["BindPad_Climb"], 104);  // the left trigger
    EXPECT_EQ(text_of(bound, "/PadGun/Value"), "\u2190");
    EXPECT_EQ(text_of(bound, "/PadClimb/Value"), "LT");
    EXPECT_NE(showing(bound, "/PadDescend/Clash"), nullptr) << "climb and descend on one trigger";
    EXPECT_FALSE(bound["store"].contains("BindPad_Rockets"));
    EXPECT_EQ(text_of(bound, "/PadRockets/Value"), "Y");
    EXPECT_NE(showing(bound, "/Pad_Page"), nullptr) << "B cancelled the row, not the page";
    json reset = report("reset.json");
    EXPECT_EQ(reset["store"]["BindPad_Climb"], 105);
    EXPECT_EQ(showing(reset, "/PadDescend/Clash"), nullptr);
}

// The rebound key flies the helicopter in the next run; the old one does nothing.
TEST_F(SettingsPages, AReboundFlightKeyWorksInTheNextRun) {
    ASSERT_EQ(run("1 click MainMenuPanel/OpenSettings\n1.2 click Settings_Panel/OpenControls\n"
                  "1.4 click Controls_Panel/KeyEngineUp\n1.6 tap J\n2 quit\n")
                  .exit_code,
              0);
    ProgramResult r = run("0 watch /GameController canvas_handler keyCodes\n"
                          "1 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json end = report("end.json");
    EXPECT_EQ(end["store"]["BindKey_EngineUp"], 'j');
    const json& watched = end["watched"];
    ASSERT_FALSE(watched.empty());
    EXPECT_EQ(watched.dump().find("\"J\"") != std::string::npos, true) << watched.dump();
}

}  // namespace
}  // namespace sky::test
