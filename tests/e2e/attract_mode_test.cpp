// The main menu's attract mode: a minute untouched and the autopilot flies a mission on a
// throwaway store; a key press gives the menu back as it was, with no helicopter left.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

using nlohmann::json;
using AttractMode = GameRun;

// One scripted run takes three snapshots, before the demo, during it and a second after the key
// press, and the checks compare them.
TEST_F(AttractMode, FliesAfterAMinuteOnTheMenuAndAnyKeyGivesItBack) {
    // The first snapshot falls half a second short of the minute. The helicopter is watched only
    // from 72, when the demo has spawned it, so idle.json holds no entry for it.
    ProgramResult r = run("0 watch /GameController canvas_handler mission_no\n"
                          "59.5 state idle.json\n"
                          "72 watch /Sparrow(Clone)\n"
                          "74 state flying.json\n"
                          "74.5 tap Space\n"
                          "75.5 state back.json\n"
                          "76 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json idle = report("idle.json"), flying = report("flying.json"), back = report("back.json");
    ASSERT_NE(showing(idle, "/MainMenuPanel"), nullptr);
    EXPECT_EQ(showing(idle, "/GamePlay"), nullptr) << "nothing flies before the minute is up";

    EXPECT_EQ(showing(flying, "/MainMenuPanel"), nullptr) << "the autopilot left the menu";
    EXPECT_TRUE(watched(flying, "/Sparrow(Clone)")["exists"].get<bool>());
    EXPECT_EQ(showing(idle, "/DemoCard"), nullptr);
    const json* card = showing(flying, "/DemoCard/Plate/Text");
    // Stops the test here, since the next line dereferences the pointer.
    ASSERT_NE(card, nullptr) << "the flight says it is a demo";
    EXPECT_EQ((*card)["text"], "DEMO — press any key");

    ASSERT_NE(showing(back, "/MainMenuPanel"), nullptr) << "the key gave the menu back";
    EXPECT_EQ(showing(back, "/GamePlay"), nullptr);
    EXPECT_EQ(showing(back, "/DemoCard"), nullptr) << "the card goes with the demo";
    // The watch set at 72 outlives its object, so the entry is still there to read and says it no
    // longer exists.
    EXPECT_FALSE(watched(back, "/Sparrow(Clone)")["exists"].get<bool>()) << "no helicopter left behind";
    // Compares the whole store, so a key added, changed or lost during the demo fails.
    EXPECT_EQ(back["store"], idle["store"]) << "nothing it did reached the player's store";
    EXPECT_FALSE(back["canvas_handler"]["mission_continue"].get<bool>());
}

}  // namespace
}  // namespace sky::test
