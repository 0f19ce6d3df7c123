// Replays: a run recorded with --record and played back with --script reaches the same state
// report, frame for frame, from keys, pointers or a game controller; the last run's replay is kept in the data folder; a replay plays on
// a store of its own.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

using nlohmann::json;

struct Replay : GameRun {
    ProgramResult play(const std::vector<std::string>& args) { return run_program(skyhaul_binary(), args, dir.path()); }
    // Everything in the two reports matches, once the replay's own data folder is read as the
    // recording's (the banner cache names its files by their full path in the log).
    void expect_same(const json& a, const json& replayed) {
        std::string text = replayed.dump();
        const std::string theirs = (dir / "data2").string(), ours = (dir / "data").string();
        for (std::size_t at = text.find(theirs); at != std::string::npos; at = text.find(theirs, at + ours.size()))
            text.replace(at, theirs.size(), ours);
        json b = json::parse(text);
        for (const auto& [key, value] : a.items()) EXPECT_EQ(value, b[key]) << "state report key " << key;
        EXPECT_EQ(a.size(), b.size());
    }
};

// Keys, clicks, a hold button, the joystick dragged and let go, and frames of changing length
// (as a window's clock gives them).
const std::string scripted_flight =
    "0 dt 0.02\n"
    "0 watch /GameController canvas_handler mission_no Altitude\n"
    "0.2 click AdsPersonlize/Continue\n"
    "0.5 click MainMenuPanel/GoToGarage\n"
    "1.0 click VehicleSelectionPanel/Play\n"
    "2.0 dt 0.0137\n"
    "4.6 press SpeedUpClick\n"
    "6.0 release SpeedUpClick\n"
    "6.0 key_down W\n"
    "6.4 dt 0.031\n"
    "7.0 drag GamePlay/STC 0.3 0.4\n"
    "7.5 drag GamePlay/STC 0.2 0.5\n"
    "8.0 drag_end GamePlay/STC\n"
    "8.0 key_up W\n"
    "8.2 tap Q\n"
    "9.0 watch /Sparrow(Clone)\n"
    "10.0 quit\n";

TEST_F(Replay, RecordedScriptedRunReplaysToTheSameReport) {
    write_file(dir / "s.txt", scripted_flight);
    ProgramResult rec = play({"--headless", "--data-dir", (dir / "data").string(), "--script", "s.txt", "--record", "run.replay",
                              "--state", "recorded.json"});
    ASSERT_EQ(rec.exit_code, 0) << rec.err;
    const std::string replay = read_file(dir / "run.replay");
    EXPECT_NE(replay.find(" drag /Canvas/GamePlay/STC "), std::string::npos) << replay;
    EXPECT_NE(replay.find(" dt 0.031"), std::string::npos);
    EXPECT_EQ(read_file(dir / "data" / "last_run.replay"), replay) << "the last run's replay is kept beside the store";

    ProgramResult again = play({"--headless", "--data-dir", (dir / "data2").string(), "--script", "run.replay", "--state",
                                "replayed.json"});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    json a = report("recorded.json"), b = report("replayed.json");
    ASSERT_TRUE(watched(a, "/Sparrow(Clone)")["exists"].get<bool>());
    EXPECT_NE(replay.find(" press /Canvas/GamePlay/SpeedUpClick"), std::string::npos);
    EXPECT_NE(replay.find(" key_down Q"), std::string::npos);
    expect_same(a, b);
}

// A game controller works the menus through the focus and flies with its triggers, stick and
// shoulders; plugging it in and pulling it out replay too.
TEST_F(Replay, GameControllerRunReplaysToTheSameReport) {
    write_file(dir / "s.txt",
               "0 dt 0.02\n"
               "0 watch /GameController canvas_handler mission_no Altitude\n"
               "0.2 click AdsPersonlize/Continue\n"
               "0.4 pad_plug \"Test Pad\"\n"
               "0.6 pad_tap a\n"
               "1.2 pad_tap a\n"
               "3.0 pad_axis righttrigger 0.8\n"
               "5.0 pad_axis leftx -0.6\n"
               "6.0 pad_axis leftx 0\n"
               "6.5 pad_down rightshoulder\n"
               "7.0 pad_up rightshoulder\n"
               "7.5 pad_unplug\n"
               "8.0 quit\n");
    ProgramResult rec = play({"--headless", "--data-dir", (dir / "data").string(), "--script", "s.txt", "--record", "pad.replay",
                              "--state", "recorded.json"});
    ASSERT_EQ(rec.exit_code, 0) << rec.err;
    const std::string replay = read_file(dir / "pad.replay");
    for (const char* line : {" pad_plug \"Test Pad\"", " pad_down a", " pad_axis leftx -0.6", " pad_up rightshoulder", " pad_unplug"})
        EXPECT_NE(replay.find(line), std::string::npos) << line << " in\n" << replay;
    EXPECT_EQ(replay.find(" click /Canvas/MainMenuPanel"), std::string::npos) << "the focus's own presses come from the pad's lines";

    ProgramResult again = play({"--headless", "--data-dir", (dir / "data2").string(), "--script", "pad.replay", "--state",
                                "replayed.json"});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    json a = report("recorded.json"), b = report("replayed.json");
    ASSERT_NE(showing(a, "/Canvas/GamePlay"), nullptr) << "the pad took the player to the game";
    expect_same(a, b);
}

// The autopilot's run, recorded, replays with no autopilot to the same end; the replay's store is
// its own, so the player's stays as it was.
TEST_F(Replay, AutopilotRunReplaysWithoutTheAutopilot) {
    ProgramResult rec = play({"--headless", "--data-dir", (dir / "data").string(), "--autoplay", "5", "--record", "ap.replay",
                              "--state", "recorded.json"});
    ASSERT_EQ(rec.exit_code, 0) << rec.out << rec.err;
    ProgramResult again = play({"--headless", "--data-dir", (dir / "data2").string(), "--script", "ap.replay", "--state",
                                "replayed.json"});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    json a = report("recorded.json"), b = report("replayed.json");
    ASSERT_NE(showing(b, "/M_complete_Panel"), nullptr) << "the replay wins the mission too";
    expect_same(a, b);
    EXPECT_EQ(b["store"]["Cash"], 700);

    ProgramResult after = play({"--headless", "--data-dir", (dir / "data").string(), "--frames", "2", "--state", "after.json"});
    ASSERT_EQ(after.exit_code, 0) << after.err;
    EXPECT_FALSE(report("after.json")["store"].contains("Cash"));
}

}  // namespace
}  // namespace sky::test
