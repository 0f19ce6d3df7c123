#pragma once
// Whole runs of the game scene driven by a script, and reading their state reports: the
// watched objects, what is showing, the sounds played and the log.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {

struct GameRun : ::testing::Test {
    using json = nlohmann::json;
    TempDir dir;

    // Headless run of scenes/game.json with a fresh data folder; the final report is end.json.
    ProgramResult run(const std::string& script) {
        write_file(dir / "s.txt", script);
        return run_program(skyhaul_binary(),
                           {"--headless", "--data-dir", (dir / "data").string(), "--scene", "scenes/game.json",
                            "--script", "s.txt", "--state", "end.json"},
                           dir.path());
    }
    json report(const std::string& name) { return json::parse(read_file(dir / name)); }

    // A state report every `step` seconds from `first` to `last`, read back by sample_name(t).
    static std::string state_samples(double first, double last, double step) {
        std::string samples;
        for (double t = first; t <= last + 1e-9; t += step) samples += std::to_string(t) + " state " + sample_name(t) + "\n";
        return samples;
    }
    static std::string sample_name(double t) { return "t" + std::to_string(static_cast<int>(t * 10 + 0.5)) + ".json"; }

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

}  // namespace sky::test
