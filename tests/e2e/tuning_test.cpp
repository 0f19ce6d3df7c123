// The helicopters' tuning, flown in game time through the keyboard: each one, picked in the
// garage, climbs on Up, turns on E, and flies forward on W. Every one turns at 35 degrees a
// second or more, reaches a top speed within 10% of its garage speed stat (km/h), and climbs
// faster than the one before it, as its engine stat grows.
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/services/store.h"
#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

using nlohmann::json;

struct Heli {
    const char* name;
    double speed_stat_kmh;  // the garage page's speed stat
};
const Heli helis[] = {{"Sparrow", 60}, {"Kestrel", 75}, {"Falcon", 90}, {"Titan", 105}};

// Up from the start to well above the rooftops, a turn right in the hover and as long a turn back
// left, then forward with lift held three quarters of each second so the height holds.
std::string flight() {
    std::string s = menu_to_free_flight +
                    "4.6 key_down Up\n"
                    "6.0 state climb_a.json\n"
                    "8.0 state climb_b.json\n"
                    "24.0 key_up Up\n"
                    "25.0 key_down E\n"
                    "27.0 state turn_a.json\n"
                    "29.0 state turn_b.json\n"
                    "30.0 key_up E\n"
                    "30.0 key_down Q\n"
                    "35.0 key_up Q\n"
                    "36.0 key_down W\n"
                    "59.0 state run_a.json\n"
                    "61.0 state run_b.json\n"
                    "61.5 quit\n";
    for (double t = 36.0; t < 61.0; t += 1.0)
        s += std::to_string(t) + " key_down Up\n" + std::to_string(t + 0.75) + " key_up Up\n";
    return s;
}

struct Tuning : GameRun {};

TEST_F(Tuning, EveryHelicopterTurnsRunsAndClimbsToItsStats) {
    double last_climb = 0;
    for (int i = 0; i < 4; ++i) {
        const Heli& h = helis[i];
        SCOPED_TRACE(h.name);
        {
            Store store(dir / "data" / "store.sqlite3");
            store.set_int("PlayerNo", i);
            store.set_int("Cash", 1500 * i);  // enough to have it unlocked
            store.set_int("PolicyCheck", 1);  // a returning player, who answered the consent screen before
        }
        const std::string path = std::string("/") + h.name + "(Clone)";
        ProgramResult r = run("1.2 watch " + path + "\n" + flight());
        ASSERT_EQ(r.exit_code, 0) << r.err;
        auto at = [&](const char* file) { return watched(report(file), path); };
        const double climb = (vec(at("climb_b.json")["position"]).y - vec(at("climb_a.json")["position"]).y) / 2;
        double turn = at("turn_b.json")["rotation"][1].get<double>() - at("turn_a.json")["rotation"][1].get<double>();
        turn = std::fabs(std::remainder(turn, 360.0)) / 2;
        const double speed_kmh = horizontal(vec(at("run_b.json")["position"]), vec(at("run_a.json")["position"])) / 2 * 3.6;
        json end = report("end.json");
        EXPECT_EQ(showing(end, "/RespawnAfterCrash"), nullptr) << "a clean flight";
        EXPECT_GE(turn, 35);
        EXPECT_NEAR(speed_kmh, h.speed_stat_kmh, 0.1 * h.speed_stat_kmh);
        EXPECT_GT(climb, last_climb) << "a stronger engine climbs faster";
        last_climb = climb;
    }
}

// Stick back brakes as promptly as stick forward accelerates: from a hover, W held until the
// top speed, then S; the time from rest to nine tenths of the top speed and the time from the
// top speed down to a tenth of it are alike for every helicopter.
TEST_F(Tuning, StickBackBrakesAsPromptlyAsStickForwardAccelerates) {
    for (int i = 0; i < 4; ++i) {
        const Heli& h = helis[i];
        SCOPED_TRACE(h.name);
        std::filesystem::remove_all(dir / "data");
        {
            Store store(dir / "data" / "store.sqlite3");
            store.set_int("PlayerNo", i);
            store.set_int("Cash", 1500 * i);
            store.set_int("PolicyCheck", 1);
        }
        const std::string path = std::string("/") + h.name + "(Clone)";
        std::string s = menu_to_free_flight + "1.2 watch " + path + "\n4.6 key_down Up\n14.0 key_up Up\n15 key_down W\n";
        for (int t = 15; t < 32; ++t) s += std::to_string(t) + " key_down Up\n" + std::to_string(t) + ".75 key_up Up\n";
        s += "25 key_up W\n25 key_down S\n32 key_up S\n";
        constexpr int from = 145, to = 320;  // tenths of a second
        for (int k = from; k <= to; k += 2) s += std::to_string(k / 10.0) + " state " + sample_name(k / 10.0) + "\n";
        ProgramResult r = run(s + "32.5 quit\n");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        std::vector<std::pair<double, double>> speed;  // (time, horizontal speed)
        Vec last = vec(watched(report(sample_name(from / 10.0)), path)["position"]);
        for (int k = from + 2; k <= to; k += 2) {
            const Vec p = vec(watched(report(sample_name(k / 10.0)), path)["position"]);
            speed.emplace_back(k / 10.0, horizontal(p, last) / 0.2);
            last = p;
        }
        double top = 0;
        for (const auto& [t, v] : speed)
            if (t <= 25.0) top = std::max(top, v);
        double reached = -1, braked = -1;
        for (const auto& [t, v] : speed) {
            if (reached < 0 && t <= 25.0 && v >= 0.9 * top) reached = t - 15.0;
            if (braked < 0 && t > 25.0 && v <= 0.1 * top) braked = t - 25.0;
        }
        ASSERT_GT(reached, 0);
        ASSERT_GT(braked, 0) << "it slowed to a tenth of " << top << " m/s";
        EXPECT_LE(braked, reached + 0.5) << "braking takes " << braked << " s, speeding up " << reached << " s";
    }
}

}  // namespace
}  // namespace sky::test
