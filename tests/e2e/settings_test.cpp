// The settings screen as a player uses it: each row changes its setting at once, stores it, and
// shows the new value; the settings carry over to the next run, and stored values out of range
// read as the defaults; the back key closes the screen before anything under it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/store.h"
#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

// The data folder under dir outlives each run within one test, so a second run starts from what
// the first stored; a test that needs the defaults has to remove the folder first.
struct Settings : GameRun {
    // Opens the settings from the main menu, presses the buttons one after another, and reports.
    json pressing(const std::vector<std::string>& buttons) {
        // The time moves on before each click: with two buttons the clicks come at 1.4 and 1.6 and
        // the quit at 1.9, which leaves the last press 0.3 s to take effect. With no buttons the
        // run quits at 1.5 with the settings still open.
        std::string script = "1 click MainMenuPanel/OpenSettings\n";
        double t = 1.2;
        for (const auto& b : buttons) script += std::to_string(t += 0.2) + " click Settings_Panel/" + b + "\n";
        script += std::to_string(t + 0.3) + " quit\n";
        ProgramResult r = run(script);
        // EXPECT and not ASSERT, since gtest's ASSERT macros return void and this method returns a
        // value.
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return report("end.json");
    }
    // An element that is not showing gives a readable placeholder instead of a null dereference;
    // one that is showing must carry a text.
    static std::string value_text(const json& end, const std::string& path) {
        const json* v = showing(end, path);
        return v ? (*v)["text"].get<std::string>() : "(not showing)";
    }
};

TEST_F(Settings, EachRowChangesStoresAndShowsItsSetting) {
    struct Case {
        std::vector<std::string> buttons;
        const char* key;
        int stored;
        const char* value_path;
        const char* shown;
    };
    // Each case counts from the defaults. Three presses down take the loop volume from 10 to 7,
    // shown as 70%. A press up at 10 stays there but must still be stored, and a step back from
    // the first language wraps round to 5.
    const Case cases[] = {
        {{"NextLanguage"}, "SettingsLanguage", 2, "/Settings_Panel/LanguageValue", "Deutsch"},
        {{"PreviousLanguage"}, "SettingsLanguage", 5, "/Settings_Panel/LanguageValue", "Português (Brasil)"},
        {{"LoopVolumeDown", "LoopVolumeDown", "LoopVolumeDown"}, "SettingsLoopVolume", 7, "/Settings_Panel/LoopVolumeValue", "70%"},
        {{"LoopVolumeUp"}, "SettingsLoopVolume", 10, "/Settings_Panel/LoopVolumeValue", "100%"},
        {{"EffectsVolumeDown"}, "SettingsEffectsVolume", 9, "/Settings_Panel/EffectsVolumeValue", "90%"},
        {{"ToggleShowFps"}, "SettingsShowFps", 1, "/Settings_Panel/ShowFpsValue", "ON"},
        {{"ToggleSound"}, "AudioVolume", 0, "/Settings_Panel/SoundValue", "OFF"},
    };
    for (const Case& c : cases) {
        // Without this the cases would add up: PreviousLanguage would start from the 2 that
        // NextLanguage stored, not from the default.
        std::filesystem::remove_all(dir / "data");
        json end = pressing(c.buttons);
        // A key that was never stored reads as null here and fails the comparison.
        EXPECT_EQ(end["store"][c.key], c.stored) << c.buttons.front();
        EXPECT_EQ(value_text(end, c.value_path), c.shown) << c.buttons.front();
    }
    // The last cases' effects reach the game: the frame counter and the listener.
    std::filesystem::remove_all(dir / "data");
    json fps = pressing({"ToggleShowFps", "EffectsVolumeDown", "LoopVolumeDown", "NextLanguage"});
    EXPECT_NE(showing(fps, "/FpsCounter/FpsText"), nullptr);
    // The store keeps volumes in tenths, the settings report as a fraction: one press down stores
    // 9 and reads 0.9.
    EXPECT_FLOAT_EQ(fps["settings"]["effects_volume"].get<float>(), 0.9f);
    EXPECT_FLOAT_EQ(fps["settings"]["loop_volume"].get<float>(), 0.9f);
    EXPECT_EQ(fps["settings"]["language"], "de");
}

TEST_F(Settings, CarryOverToTheNextRunAndBadStoredValuesReadAsDefaults) {
    pressing({"NextLanguage", "NextLanguage", "LoopVolumeDown", "ToggleShowFps"});
    // This run writes end.json anew, so the report below shows what was loaded, not what was
    // pressed.
    ProgramResult r = run("1 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json again = report("end.json");
    EXPECT_EQ(again["settings"]["language"], "es");
    EXPECT_FLOAT_EQ(again["settings"]["loop_volume"].get<float>(), 0.9f);
    EXPECT_NE(showing(again, "/FpsCounter"), nullptr);

    {
        // The block closes this store before the next run opens the same file.
        Store store(dir / "data" / "store.sqlite3");
        store.set_int("SettingsLanguage", 77);
        store.set_int("SettingsLoopVolume", -3);
        store.set_int("SettingsEffectsVolume", 1 << 30);
        store.set_int("SettingsShowFps", 2);
    }
    json bad = pressing({});
    EXPECT_EQ(bad["settings"]["language"], "en");
    // The stored -3 tells a default from a clamp, which would give 0. The effects volume cannot,
    // as its upper limit and its default are both 1.0.
    EXPECT_FLOAT_EQ(bad["settings"]["loop_volume"].get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(bad["settings"]["effects_volume"].get<float>(), 1.0f);
    EXPECT_EQ(value_text(bad, "/Settings_Panel/LoopVolumeValue"), "100%");
    // The stored 2 must not count as on just because it is not zero.
    EXPECT_EQ(showing(bad, "/FpsCounter"), nullptr);
}

TEST_F(Settings, TheBackKeyClosesTheControlsPageThenTheScreenAndNothingUnder) {
    // The state lines take snapshots between the key presses, as end.json shows only the last
    // screen. The script's times run on while the game is paused, so the lines after the pause are
    // still reached.
    ProgramResult r = run("1 click MainMenuPanel/OpenSettings\n"
                          "1.3 click Settings_Panel/OpenControls\n"
                          "1.6 tap Escape\n"
                          "1.8 state controls_closed.json\n"
                          "2 tap Escape\n"
                          "2.2 state settings_closed.json\n"
                          // Over the pause screen: P does not resume under it, Esc closes it alone.
                          "3 click MainMenuPanel/GoToGarage\n"
                          "4 click VehicleSelectionPanel/Play\n"
                          "10 click GamePlay/Pause_Resume\n"
                          "10.5 click Pause_Panel/OpenSettings\n"
                          "11 tap P\n"
                          "11.2 state pause_p.json\n"
                          "11.5 tap Escape\n"
                          "11.8 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json controls_closed = report("controls_closed.json");
    EXPECT_EQ(showing(controls_closed, "/Controls_Panel"), nullptr);
    // Had one Escape reached both pages, this one would be gone too.
    EXPECT_NE(showing(controls_closed, "/Settings_Panel"), nullptr);
    json settings_closed = report("settings_closed.json");
    EXPECT_EQ(showing(settings_closed, "/Settings_Panel"), nullptr);
    EXPECT_NE(showing(settings_closed, "/MainMenuPanel"), nullptr);
    EXPECT_EQ(showing(settings_closed, "/Quit_Panel"), nullptr) << "the back key went on to the quit prompt";
    json pause_p = report("pause_p.json");
    EXPECT_NE(showing(pause_p, "/Settings_Panel"), nullptr);
    EXPECT_EQ(pause_p["time_scale"], 0.0) << "P resumed the game under the settings";
    json end = report("end.json");
    EXPECT_EQ(showing(end, "/Settings_Panel"), nullptr);
    EXPECT_NE(showing(end, "/Pause_Panel"), nullptr);
}

}  // namespace
}  // namespace sky::test
