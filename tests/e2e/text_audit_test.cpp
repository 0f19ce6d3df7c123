// No text the player reads is missing from the translators' catalogue: the game runs with the
// audit catalogue (every known English text) and names any text it lays out that has no entry.
// The autopilot's fifteen missions show the HUD, briefings and outcome screens; a tour of the
// menus shows the rest.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

const std::string audit = std::string(SKYHAUL_BUILD_LOCALE) + "/audit.mo";

struct TextAudit : GameRun {};

TEST_F(TextAudit, EveryTextTheMissionsShowHasACatalogueEntry) {
    ProgramResult r = run_program(skyhaul_binary(), {"--headless", "--data-dir", (dir / "data").string(), "--autoplay", "all",
                                                     "--text-audit", audit},
                                  dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("no catalogue entry"), std::string::npos) << r.err;
}

TEST_F(TextAudit, EveryTextOfTheMenusHasACatalogueEntry) {
    ProgramResult r = run("0.4 click MainMenuPanel/OpenSettings\n"
                          "0.5 click Settings_Panel/ToggleShowFps\n"
                          "0.6 click Settings_Panel/OpenControls\n"
                          "0.7 tap Escape\n"
                          "0.8 tap Escape\n"
                          "1 click MainMenuPanel/GoToGarage\n"
                          "2 click VehicleSelectionPanel/Next\n"
                          "3 click VehicleSelectionPanel/Next\n"
                          "4 click VehicleSelectionPanel/Previous\n"
                          "5 click VehicleSelectionPanel/Previous\n"
                          "6 click VehicleSelectionPanel/Play\n"
                          "12 click MissionsBtn/OpenMissionsPanel\n"
                          "13 tap Escape\n"
                          "14 click GamePlay/Pause_Resume\n"
                          "15 click Pause_Panel/Quit\n"
                          "16 tap Escape\n"
                          "17 quit\n",
                          {"--text-audit", audit});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("no catalogue entry"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace sky::test
