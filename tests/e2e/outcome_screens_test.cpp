// The failure screen as a player meets it: each way of failing a mission, reached with the
// keyboard, names its cause.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

using nlohmann::json;

struct MissionOutcome : GameRun {
    // A state report every second from `from` to `to`; the first one showing the failure screen.
    const json* first_failure(int from, int to, json& out) {
        for (int t = from; t <= to; ++t) {
            json s = report(sample_name(t));
            if (showing(s, "/M_failed_Panel")) {
                out = std::move(s);
                return &out;
            }
        }
        return nullptr;
    }
};

TEST_F(MissionOutcome, EachFailureNamesItsCause) {
    struct Case {
        const char* reason;
        int mission;
        std::string flight;  // after Go, from 21 s
        int until;           // seconds
    };
    const std::vector<Case> cases = {
        // Up beside the first marker to wire height, sideways west into the power line.
        {"Crashed", 0, "21.5 key_down Up\n26.5 key_up Up\n27.0 key_down Left\n34.0 key_up Left\n", 40},
        // Up, east along the first marker's row past the ring road, nose north into the lake.
        {"Fell into the water", 0,
         "21.5 key_down Up\n29.5 key_down Right\n29.5 key_up Up\n95.5 key_up Right\n"
         "96.5 key_down W\n96.5 key_down Up\n104.5 key_up Up\n128 key_up W\n",
         135},
        // Hovering at the rogue's height without firing: after its laps it gets away.
        {"The helicopter escaped", 4, "21.5 key_down Up\n29.6 key_up Up\n", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        for (const char* name : {"data"}) std::filesystem::remove_all(dir / name);
        std::string samples;
        for (int t = 22; t <= c.until; ++t) samples += std::to_string(t) + " state " + sample_name(t) + "\n";
        ProgramResult r = run(menu_to_free_flight + take_up_mission(c.mission) + c.flight + samples +
                              std::to_string(c.until) + ".5 quit\n");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        json failed;
        ASSERT_NE(first_failure(22, c.until, failed), nullptr) << "the mission failed";
        const json* reason = showing(failed, "/M_failed_Panel/FailReason");
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ((*reason)["text"], c.reason);
        EXPECT_EQ(failed["store"].value("MissionDone_" + std::to_string(c.mission + 1), 0), 0) << "nothing won";
    }
}

}  // namespace
}  // namespace sky::test
