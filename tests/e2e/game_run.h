#pragma once
// Whole runs of the game scene driven by a script, and reading their state reports: the
// watched objects, what is showing, the sounds played and the log.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {

struct GameRun : ::testing::Test {
    using json = nlohmann::json;
    TempDir dir;

    // Headless run of scenes/game.json with a fresh data folder; the final report is end.json.
    // On a fresh store the player first answers the consent screen that covers the menu, so the
    // script's own lines start from the main menu; extra arguments go on the command line.
    ProgramResult run(const std::string& script, const std::vector<std::string>& extra = {}) {
        const bool fresh = !std::filesystem::exists(dir / "data");
        write_file(dir / "s.txt", (fresh ? answer_consent : "") + script);
        std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(), "--scene",
                                         "scenes/game.json", "--script", "s.txt", "--state", "end.json"};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_program(skyhaul_binary(), args, dir.path());
    }
    // Script lines run in time order, so this goes before every line from 0.2 s on.
    static constexpr const char* answer_consent = "0.2 click AdsPersonlize/Continue\n";
    json report(const std::string& name) { return json::parse(read_file(dir / name)); }

    // A state report every `step` seconds from `first` to `last`, read back by sample_name(t).
    static std::string state_samples(double first, double last, double step) {
        std::string samples;
        for (double t = first; t <= last + 1e-9; t += step) samples += std::to_string(t) + " state " + sample_name(t) + "\n";
        return samples;
    }
    static std::string sample_name(double t) { return "t" + std::to_string(static_cast<int>(t * 10 + 0.5)) + ".json"; }

    // briefing.json shows the briefing of mission `index` with its number; go.json has Go offered
    // and the mission stored as the last one played.
    void expect_briefing_offered(int index) {
        json briefing = report("briefing.json");
        ASSERT_NE(showing(briefing, "/mission_Assign_panel"), nullptr) << "the briefing of the marker flown into";
        EXPECT_EQ(controller(briefing)["mission_no"], index);
        EXPECT_EQ((*showing(briefing, "/mission_no_text"))["text"], std::to_string(index + 1));
        json go = report("go.json");
        ASSERT_NE(showing(go, "/mission_Assign_panel/Go"), nullptr);
        EXPECT_EQ(go["store"]["LastMissionplayed"], index);
    }

    // end shows the success screen with the reward, and the store holds the first reward and
    // the next mission to fly.
    void expect_paid(const json& end, int next_mission) {
        ASSERT_NE(showing(end, "/M_complete_Panel"), nullptr);
        EXPECT_EQ(showing(end, "/GamePlay"), nullptr);
        EXPECT_EQ((*showing(end, "/cash_on_MC"))["text"], "You won 600");
        EXPECT_EQ(end["store"]["Cash"], 700) << "100 to start with and 600 won";
        EXPECT_EQ(end["store"]["LastMissionplayed"], next_mission);
    }

    static const json& watched(const json& r, const std::string& path) {
        for (const auto& w : r["watched"])
            if (w["path"] == path) return w;
        static const json none;
        return none;
    }
    static const json& controller(const json& r) { return watched(r, "/GameController")["fields"]["canvas_handler"]; }
    // The showing entry whose path ends with tail; null when none is showing.
    static const json* showing(const json& r, const std::string& tail) {
        for (const auto& e : r["showing"]) {
            const std::string p = e["path"];
            if (p.size() >= tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0) return &e;
        }
        return nullptr;
    }
    static int sound_count(const json& r, const std::string& clip) {
        int n = 0;
        for (const auto& s : r["sounds"]) n += s["clip"] == clip;
        return n;
    }
    static void expect_no_errors(const json& r) {
        for (const auto& line : r["log"]) EXPECT_EQ(line.get<std::string>().find("error"), std::string::npos) << line;
    }
};

struct Vec {
    double x = 0, y = 0, z = 0;
};
inline Vec vec(const nlohmann::json& j) { return {j[0].get<double>(), j[1].get<double>(), j[2].get<double>()}; }
inline double horizontal(const Vec& a, const Vec& b) { return std::hypot(a.x - b.x, a.z - b.z); }
inline double distance(const Vec& a, const Vec& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Menu to free flight: the first helicopter stands 25 m behind the first start marker and its
// flight begins when the loading cover lifts, 3 s after Play.
inline const std::string menu_to_free_flight =
    "0.5 click MainMenuPanel/GoToGarage\n"
    "1.0 click VehicleSelectionPanel/Play\n";

// From free flight through the missions list to 25 m behind the marker of mission `index`,
// forward into it, and Go once the briefing offers it: the mission starts at 21 s.
inline std::string take_up_mission(int index) {
    return "4.5 click MissionsBtn/OpenMissionsPanel\n"
           "5.0 click Missions_Panel/GoToMission" + std::to_string(index) + "\n"
           "8.2 key_down Up\n"
           "9.2 key_up Up\n"
           "9.2 key_down W\n"
           "11.6 key_up W\n"
           "14.5 state briefing.json\n"
           "19.9 state go.json\n"
           "20.0 click mission_Assign_panel/Go\n";
}

}  // namespace sky::test
