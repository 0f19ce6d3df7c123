// The autopilot as the game's self-test: every mission flown from a fresh store through the
// player's own controls, one line a mission, and nothing of it left in the player's store.
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/game_run.h"
#include "tests/support/mission_lines.h"

namespace sky::test {
namespace {

using nlohmann::json;

using Autopilot = GameRun;

TEST_F(Autopilot, FliesEveryMissionToSuccessFromAFreshStore) {
    const std::string data = (dir / "data").string();
    ProgramResult r = run_program(skyhaul_binary(), {"--headless", "--data-dir", data, "--autoplay", "all", "--state", "end.json"},
                                  dir.path());
    const std::map<int, MissionLine> lines = mission_lines(r.out);
    const auto& kinds = mission_kinds;
    for (int n = 1; n <= 15; ++n) {
        auto it = lines.find(n);
        ASSERT_NE(it, lines.end()) << "no line for mission " << n << " (" << kinds[n - 1] << "); the run said:\n" << r.out << r.err;
        EXPECT_EQ(it->second.kind, kinds[n - 1]) << it->second.text;
        EXPECT_EQ(it->second.outcome, "success") << "mission " << n << " (" << kinds[n - 1] << ") was not won: " << it->second.text;
    }
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;

    // Fifteen rewards on the autopilot's own store, and the round back to the first mission.
    json end = report("end.json");
    EXPECT_EQ(end["store"]["Cash"], 100 + 15 * 600);
    EXPECT_EQ(end["store"]["LastMissionplayed"], 0);
    expect_no_errors(end);

    // The player's store on disk never saw any of it.
    ProgramResult after = run_program(skyhaul_binary(), {"--headless", "--data-dir", data, "--frames", "2", "--state", "after.json"},
                                      dir.path());
    ASSERT_EQ(after.exit_code, 0) << after.err;
    EXPECT_FALSE(report("after.json")["store"].contains("Cash")) << report("after.json")["store"];
}

TEST_F(Autopilot, OneMissionAndItsExitCode) {
    ProgramResult r = run_program(skyhaul_binary(), {"--headless", "--data-dir", (dir / "data").string(), "--autoplay", "5"},
                                  dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::map<int, MissionLine> lines = mission_lines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines.begin()->first, 5);
    EXPECT_EQ(lines.begin()->second.outcome, "success");

    // Too little time to reach the outcome: the run says where it stopped and fails.
    ProgramResult cut = run_program(skyhaul_binary(), {"--headless", "--data-dir", (dir / "data2").string(), "--autoplay", "5",
                                                       "--seconds", "10"},
                                    dir.path());
    EXPECT_NE(cut.exit_code, 0);
    EXPECT_NE(cut.out.find("autopilot stopped at mission 5"), std::string::npos) << cut.out;
}

}  // namespace
}  // namespace sky::test
