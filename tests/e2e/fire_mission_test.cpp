// The street-market fire mission flown as a player flies it, in the game scene: from free flight
// through the missions list to its start marker, the briefing and Go, then the WATER button held
// over the fires while the keyboard slides the helicopter along them, until the last one is hit
// and the success screen pays out. Checked in state reports taken along the way.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

using nlohmann::json;

constexpr int mission_index = 10;
constexpr int fire_count = 10;
constexpr const char* spray = "/Sparrow(Clone)/Water/Spray";
constexpr const char* water = "/Sparrow(Clone)/Water";

std::string fire_path(int k) { return std::string("/Mission11(Clone)/Fire") + (k < 10 ? "0" : "") + std::to_string(k); }

// Free flight starts behind the first marker; the missions list moves the helicopter 25 m behind
// the eleventh, on the market plaza, and a short hop forward takes it up. The briefing opens 2 s
// later and offers Go 6 s after that; the mission starts a second after Go, at 22.2 s.
const std::string to_mission =
    "0 watch /GameController canvas_handler FireCounter mission_no\n" + menu_to_free_flight +
    "5.0 click MissionsBtn/OpenMissionsPanel\n"
    "5.5 click Missions_Panel/GoToMission10\n"
    "9.6 key_down Up\n"
    "10.4 key_up Up\n"
    "10.4 key_down W\n"
    "12.4 key_up W\n"
    "16.0 state briefing.json\n"
    "21.0 state go.json\n"
    "21.2 click mission_Assign_panel/Go\n"
    "22.5 watch /Sparrow(Clone)/Water/Spray collision Rate\n"
    "22.5 watch /Sparrow(Clone)/Water/Spray ParticleSystem rate_over_time\n"
    "22.5 watch /Sparrow(Clone)/Water\n"
    "22.5 watch /Mission11(Clone)/Fire10 ParticleSystem rate_over_time\n";

// The helicopter stands on the plaza facing north, the market's two rows of fires ahead and one
// fire out to the east. Up and across to the east one, held in the water until the strength of
// the fires is spent and it goes; forward and west along the first row; the button let go while
// moving up to the second row, then held again east along it until the last fire is hit.
const std::string flight =
    "22.5 key_down Up\n"
    "24.0 key_down Right\n"
    "25.0 key_up Up\n"
    "27.8 key_up Right\n"
    "28.6 key_down Left\n"
    "29.0 press WaterBtn/StartSprayWater\n"
    "29.4 key_up Left\n"
    "33.6 key_down Up\n"
    "33.6 key_down W\n"
    "34.4 key_up Up\n"
    "34.6 key_up W\n"
    "36.0 key_down Left\n"
    "42.3 key_up Left\n"
    "43.0 key_down Right\n"
    "43.7 key_up Right\n"
    "44.0 release WaterBtn/StartSprayWater\n"
    "44.0 key_down W\n"
    "45.0 key_up W\n"
    "46.5 press WaterBtn/StartSprayWater\n"
    "46.6 key_down Right\n"
    "51.8 key_up Right\n"
    // By now the button has gone with the HUD; the finger lifts all the same.
    "53.5 release WaterBtn/StartSprayWater\n";

constexpr double first_sample = 22.5, sample_step = 0.25;
constexpr int sample_count = 127;  // to 54 s
// When the script holds the button; a sample taken in the frame of a press or a release comes
// before the UI has seen it.
constexpr double pressed = 29.0, let_go = 44.0, held_again = 46.5;

struct FireMission : GameRun {
    ProgramResult run() {
        std::string watches;
        for (int k = 1; k <= fire_count; ++k) watches += "22.5 watch " + fire_path(k) + "\n";
        std::string samples;
        for (int i = 0; i < sample_count; ++i)
            samples += std::to_string(sample_time(i)) + " state " + sample_name(sample_time(i)) + "\n";
        return GameRun::run(to_mission + watches + flight + samples + "54.5 quit\n");
    }
    static double sample_time(int i) { return first_sample + sample_step * i; }
    static std::string sample_name(double t) { return "t" + std::to_string(static_cast<int>(t * 100 + 0.5)) + ".json"; }

    // One object watched with different components gives one entry per watch.
    static const json& field(const json& r, const std::string& path, const std::string& component,
                             const std::string& name) {
        for (const auto& w : r["watched"])
            if (w["path"] == path && w.contains("fields") && w["fields"].contains(component))
                return w["fields"][component][name];
        static const json none;
        return none;
    }
    static std::vector<int> burning(const json& r) {
        std::vector<int> out;
        for (int k = 1; k <= fire_count; ++k)
            if (watched(r, fire_path(k))["exists"].get<bool>()) out.push_back(k);
        return out;
    }
};

TEST_F(FireMission, PutsOutTheMarketFiresWithTheWaterButtonAndIsPaid) {
    ProgramResult r = run();
    ASSERT_EQ(r.exit_code, 0) << r.err;

    json briefing = report("briefing.json");
    ASSERT_NE(showing(briefing, "/mission_Assign_panel"), nullptr) << "the marker the missions list put us behind";
    EXPECT_EQ(controller(briefing)["mission_no"], mission_index);
    EXPECT_EQ((*showing(briefing, "/mission_no_text"))["text"], "11");
    json go = report("go.json");
    ASSERT_NE(showing(go, "/mission_Assign_panel/Go"), nullptr);
    EXPECT_EQ(go["store"]["LastMissionplayed"], mission_index);

    json start = report(sample_name(first_sample));
    ASSERT_NE(showing(start, "/GamePlay/WaterBtn"), nullptr);
    EXPECT_TRUE(watched(start, water)["active"].get<bool>());
    EXPECT_EQ(controller(start)["FireCounter"], 10);
    EXPECT_EQ(field(start, spray, "collision", "Rate"), 10.0);
    EXPECT_EQ(field(start, spray, "ParticleSystem", "rate_over_time"), 0.0) << "dry until the button is held";
    EXPECT_EQ(burning(start).size(), static_cast<std::size_t>(fire_count));

    // Along the flight: the shared strength only falls, and the east fire it is spent on dims with
    // it; no fire goes before it is spent, then they go one at a time, each counted, while the
    // spray runs exactly as long as the button is held.
    double rate = 10, lowest_rate = 10, done_at = -1;
    int counter = 10, lowest_counter = 10;
    std::vector<int> before_done;
    for (int i = 0; i < sample_count; ++i) {
        const double t = sample_time(i);
        SCOPED_TRACE(t);
        json s = report(sample_name(t));
        ASSERT_EQ(showing(s, "/M_failed_Panel"), nullptr);
        if (showing(s, "/M_complete_Panel")) {
            if (done_at < 0) done_at = t;
            EXPECT_EQ(burning(s), before_done) << "the hit that completes the mission leaves its fire burning";
            continue;
        }
        const double now_rate = field(s, spray, "collision", "Rate");
        EXPECT_LE(now_rate, rate);
        rate = now_rate;
        lowest_rate = std::min(lowest_rate, rate);
        const std::vector<int> fires = burning(s);
        const int n = controller(s)["FireCounter"];
        EXPECT_EQ(static_cast<int>(fires.size()), n) << "every fire put out is counted";
        EXPECT_GE(n, counter - 1) << "one fire at a time";
        counter = n;
        lowest_counter = std::min(lowest_counter, n);
        if (rate > 0) {
            EXPECT_EQ(n, 10) << "fires only weaken until the strength is spent";
        }
        if (rate < 10 && rate > 0) {
            EXPECT_EQ(field(s, fire_path(10), "ParticleSystem", "rate_over_time"), field(s, spray, "collision", "Rate"));
        }
        if (t != pressed && t != let_go && t != held_again) {
            const bool held = t > pressed && (t < let_go || t > held_again);
            EXPECT_EQ(field(s, spray, "ParticleSystem", "rate_over_time"), held ? 1000.0 : 0.0);
        }
        EXPECT_NE(showing(s, "/GamePlay/WaterBtn"), nullptr);
        // The counter says how many are left out of ten.
        const json* title = showing(s, "/GamePlay/Counter/Title");
        const json* value = showing(s, "/GamePlay/Counter/Value");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ((*title)["text"], "Fires:");
        EXPECT_EQ((*value)["text"], std::to_string(n) + "/10");
        before_done = fires;
    }
    EXPECT_LE(lowest_rate, 0) << "the strength was spent";
    EXPECT_EQ(lowest_counter, 1) << "nine fires put out before the last hit";
    ASSERT_GT(done_at, 0) << "the last fire was hit";
    EXPECT_EQ(before_done.size(), 1u) << "only the fire hit last: every fire was put out";

    json end = report("end.json");
    ASSERT_NE(showing(end, "/M_complete_Panel"), nullptr);
    EXPECT_EQ(showing(end, "/GamePlay"), nullptr);
    EXPECT_EQ(showing(end, "/WaterBtn"), nullptr);
    EXPECT_FALSE(watched(end, water)["active"].get<bool>()) << "the water rig is put away";
    EXPECT_EQ(controller(end)["FireCounter"], 10) << "ready for the next fire mission";
    EXPECT_EQ((*showing(end, "/cash_on_MC"))["text"], "You won 600");
    EXPECT_EQ(end["store"]["Cash"], 700) << "100 to start with and 600 won";
    EXPECT_EQ(end["store"]["LastMissionplayed"], mission_index + 1);
    EXPECT_EQ(sound_count(end, "Mfail"), 0);
    EXPECT_EQ(sound_count(end, "HeliCrash"), 0);
    EXPECT_EQ(sound_count(end, "FireOut"), fire_count) << "each fire put out hisses, the last one too";
    expect_no_errors(end);
}

// The same flight with the WATER key held instead of the button: the spray runs while X is
// down, and the market is put out as before.
TEST_F(FireMission, TheXKeyHoldsWaterAsTheButtonDoes) {
    std::string keyed = flight;
    auto swap = [&](const std::string& from, const std::string& to) {
        for (std::size_t at = keyed.find(from); at != std::string::npos; at = keyed.find(from, at + to.size()))
            keyed.replace(at, from.size(), to);
    };
    swap("press WaterBtn/StartSprayWater", "key_down X");
    swap("release WaterBtn/StartSprayWater", "key_up X");
    std::string watches;
    for (int k = 1; k <= fire_count; ++k) watches += "22.5 watch " + fire_path(k) + "\n";
    ProgramResult r = GameRun::run(to_mission + watches + keyed + "28.5 state dry.json\n30.0 state wet.json\n"
                                   "45.0 state off.json\n54.5 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(field(report("dry.json"), spray, "ParticleSystem", "rate_over_time"), 0.0);
    EXPECT_EQ(field(report("wet.json"), spray, "ParticleSystem", "rate_over_time"), 1000.0) << "X held";
    EXPECT_EQ(field(report("off.json"), spray, "ParticleSystem", "rate_over_time"), 0.0) << "X let go";
    EXPECT_NE(showing(report("end.json"), "/M_complete_Panel"), nullptr) << "every fire put out";
}

}  // namespace
}  // namespace sky::test
