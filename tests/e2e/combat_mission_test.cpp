// The fifth mission, a combat mission, flown as a player flies it: from free flight through the
// missions list to its start marker, the briefing and Go, straight up to a hover facing north,
// and missiles fired with the FIRE button and the F key as the rogue helicopter crosses ahead,
// until the fifth hit brings it down and the mission pays. Also: FIRE does nothing on the ground.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

using nlohmann::json;

constexpr const char* heli_path = "/Sparrow(Clone)";
constexpr const char* ai_path = "/Mission05(Clone)/AIHelicopter";
constexpr const char* ai_fire_path = "/Mission05(Clone)/AIHelicopter/Burning";

// Free flight starts behind the first marker; the missions list puts the helicopter 25 m behind
// the fifth one, facing it, under 3 s of loading cover. A hop forward into the marker stops the
// engine, the briefing opens 2 s later and offers Go 6 s after that; Go starts the mission at
// 21 s, the helicopter standing on the marker's plaza facing north.
const std::string to_mission =
    "0 watch /GameController canvas_handler mission_no Altitude\n"
    "1.2 watch /Sparrow(Clone) HelicopterController IsOnGround\n" +
    menu_to_free_flight +
    take_up_mission(4);

// Taking off sends the rogue helicopter round its oval north of the marker; the climb settles
// at about 47 m, where missiles leave at its height. Each shot is timed for a crossing: one as
// it passes south of the oval at the top of the climb, two on its northern pass, two on the
// next southern pass. The success screen's Continue then leads back to free flight.
struct Shot {
    double at;
    const char* press;
};
const std::vector<Shot> shots = {{30.3, "click FireBtn/ShootMissile"},
                                 {44.6, "tap F"},
                                 {45.3, "click FireBtn/ShootMissile"},
                                 {60.5, "tap F"},
                                 {61.2, "click FireBtn/ShootMissile"}};
std::string combat() {
    std::string script =
        "21.5 watch /Mission05(Clone)/AIHelicopter Rigidbody is_kinematic\n"
        "21.5 watch /Mission05(Clone)/AIHelicopter/Burning\n"
        "21.5 key_down Up\n"
        "29.6 key_up Up\n";
    for (const Shot& shot : shots) script += std::to_string(shot.at) + " " + shot.press + "\n";
    return script + "65.0 state won.json\n65.5 click M_complete_Panel/Continue\n66.0 quit\n";
}

// Samples every tenth of a second (k counts tenths).
constexpr int first_tenth = 215, last_tenth = 650;
std::string tenths(int k) { return std::to_string(k / 10) + "." + std::to_string(k % 10); }

const json* fill_of(const json& r) {
    const json* bar = GameRun::showing(r, "/HealthCounter/Health");
    return bar && bar->contains("fill_amount") ? &(*bar)["fill_amount"] : nullptr;
}

struct CombatMission : GameRun {
    static const json& heli(const json& r) { return watched(r, heli_path); }
};

TEST_F(CombatMission, FiveHitsBringTheRogueDownAndTheMissionPays) {
    std::string samples;
    for (int k = first_tenth; k <= last_tenth; ++k) samples += tenths(k) + " state " + sample_name(k) + "\n";
    ProgramResult r = run(to_mission + combat() + samples);
    ASSERT_EQ(r.exit_code, 0) << r.err;

    expect_briefing_offered(4);

    // Along the fight: the bar drops one quarter per hit and never skips a step, the fire shows
    // from the third hit on, the fifth hit (on an empty bar) makes the AI helicopter fall, and
    // the success screen follows 2 s later.
    const std::vector<double> ladder = {1.0, 0.75, 0.5, 0.25, 0.0};
    std::size_t step = 0;
    std::vector<double> hit_at;
    double down_at = -1, down_y = 0, won_at = -1, won_y = 0;
    for (int k = first_tenth; k <= last_tenth; ++k) {
        const double t = k / 10.0;
        SCOPED_TRACE(t);
        json s = report(sample_name(k));
        ASSERT_EQ(showing(s, "/M_failed_Panel"), nullptr) << "the rogue escaped";
        const json& ai = watched(s, ai_path);
        if (showing(s, "/M_complete_Panel")) {
            if (won_at < 0) {
                won_at = t;
                won_y = vec(ai["position"]).y;
            }
            continue;
        }
        ASSERT_NE(showing(s, "/GamePlay/HealthCounter"), nullptr) << "the health bar shows all through the fight";
        ASSERT_NE(showing(s, "/GamePlay/FireBtn"), nullptr);
        const json* fill = fill_of(s);
        ASSERT_NE(fill, nullptr);
        const double h = fill->get<double>();
        if (step + 1 < ladder.size() && h == ladder[step + 1]) {
            ++step;
            hit_at.push_back(t);
        }
        ASSERT_EQ(h, ladder[step]) << "one quarter per hit";
        EXPECT_EQ(watched(s, ai_fire_path)["active"].get<bool>(), step >= 3) << "the fire shows from the third hit";
        const bool kinematic = ai["fields"]["Rigidbody"]["is_kinematic"];
        if (down_at < 0 && !kinematic) {
            EXPECT_EQ(step, 4u) << "brought down only by a hit on an empty bar";
            down_at = t;
            down_y = vec(ai["position"]).y;
            hit_at.push_back(t);
        }
        if (down_at >= 0) {
            EXPECT_FALSE(kinematic) << "it stays down";
        }
    }
    ASSERT_EQ(hit_at.size(), shots.size()) << "every missile hit, one hit each";
    for (std::size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        // Half a second hanging under the helicopter, then at most the sight's 400 m of flight.
        EXPECT_GT(hit_at[i], shots[i].at + 0.5);
        EXPECT_LT(hit_at[i], shots[i].at + 2.5);
    }
    ASSERT_GT(won_at, 0) << "the mission succeeded";
    EXPECT_NEAR(won_at - down_at, 2.0, 0.1 + 1e-6);
    EXPECT_LT(won_y, down_y - 10) << "the brought-down helicopter falls";

    json won = report("won.json");
    EXPECT_EQ(showing(won, "/GamePlay"), nullptr);
    EXPECT_EQ((*showing(won, "/cash_on_MC"))["text"], "You won 600");

    // Back in free flight: the environment is gone and the combat HUD with it.
    json end = report("end.json");
    ASSERT_NE(showing(end, "/GamePlay"), nullptr);
    EXPECT_EQ(showing(end, "/GamePlay/HealthCounter"), nullptr);
    EXPECT_EQ(showing(end, "/GamePlay/FireBtn"), nullptr);
    EXPECT_FALSE(watched(end, ai_path)["exists"].get<bool>());
    EXPECT_EQ(end["store"]["Cash"], 700) << "100 to start with and 600 won";
    EXPECT_EQ(end["store"]["LastMissionplayed"], 5) << "the next flight starts at the sixth mission";
    EXPECT_EQ(sound_count(end, "Mfail"), 0);
    EXPECT_EQ(sound_count(end, "rocket_launch"), static_cast<int>(shots.size())) << "each launch sounds";
    for (std::size_t i = 0; i < shots.size(); ++i) {
        int heard = 0;  // a hit on the enemy sounds between the launch and the hit seen
        for (const auto& sound : end["sounds"])
            heard += sound["clip"] == "SmallHit" && sound["time"].get<double>() > shots[i].at &&
                     sound["time"].get<double>() <= hit_at[i] + 1e-6;
        EXPECT_GE(heard, 1) << "hit " << i << " sounds";
    }
    EXPECT_GE(sound_count(end, "HeliCrash"), static_cast<int>(shots.size())) << "each blast sounds";
    expect_no_errors(end);
}

// The briefing's words as a newcomer follows them: hover at the rogue's height facing the block it
// laps, and press F whenever the sight locks (the red bracket shows and the tone sounds). A first
// run with no shot finds when the sight locks; the game runs the same again, so a second run
// fires at those moments, one shot per lock and no faster than one hit can be told from the next.
// Every such shot hits, five bring the rogue down, and the sight looks straight ahead between.
TEST_F(CombatMission, EveryShotFiredWhenTheSightLocksHits) {
    const std::string spot = std::string(heli_path) + "/MissileSpot";
    const std::string climb = "1.2 watch " + spot + " MissileSight Locked Tracking\n"
                              "21.5 watch /Mission05(Clone)/AIHelicopter Rigidbody is_kinematic\n"
                              "21.5 key_down Up\n29.6 key_up Up\n";
    constexpr int from = 216, to = 1300;  // tenths of a second
    std::string samples;
    for (int k = from; k <= to; ++k) samples += tenths(k) + " state " + sample_name(k) + "\n";
    ProgramResult first = run(to_mission + climb + samples + "130.5 quit\n");
    ASSERT_EQ(first.exit_code, 0) << first.err;

    struct Lock {
        double at;
        bool locked, tracking;
        Vec spot_angles, heli_angles;
        bool bracket, aim;
    };
    auto read = [&](int k) {
        json s = report(sample_name(k));
        const json& sight = watched(s, spot);
        return Lock{k / 10.0,
                    sight["fields"]["MissileSight"]["Locked"],
                    sight["fields"]["MissileSight"]["Tracking"],
                    vec(sight["rotation"]),
                    vec(heli(s)["rotation"]),
                    showing(s, "/ObjectiveMarker/LockBracket") != nullptr,
                    showing(s, "/ObjectiveMarker/AimMark") != nullptr};
    };
    std::vector<double> fire_at;
    int locked_samples = 0, straight_samples = 0;
    double last_shot = -10;
    for (int k = from; k <= to; ++k) {
        const Lock l = read(k);
        SCOPED_TRACE(l.at);
        EXPECT_EQ(l.bracket, l.locked) << "the bracket shows exactly while the sight is locked";
        EXPECT_EQ(l.aim, !l.locked) << "the aim mark gives way to the bracket";
        locked_samples += l.locked;
        if (l.locked && l.at - last_shot >= 2.6 && fire_at.size() < 5) fire_at.push_back(last_shot = l.at);
        if (!l.tracking && k >= from + 10 && !read(k - 10).tracking) {
            // A second with nothing to track: the spot has come back to straight ahead.
            ++straight_samples;
            const double d[3] = {l.spot_angles.x - l.heli_angles.x, l.spot_angles.y - l.heli_angles.y,
                                 l.spot_angles.z - l.heli_angles.z};
            for (double e : d) EXPECT_NEAR(std::remainder(e, 360.0), 0.0, 0.5);
        }
    }
    ASSERT_EQ(fire_at.size(), 5u) << "the rogue's laps give five locks to fire at";
    EXPECT_GT(straight_samples, 50);
    EXPECT_GE(locked_samples, 5) << "each lock lasts a few samples at least";
    EXPECT_GE(sound_count(report("end.json"), "Lock"), 5) << "the lock tone sounds";

    std::filesystem::remove_all(dir / "data");
    std::string shots_script;
    for (double t : fire_at) shots_script += std::to_string(t + 0.05) + " tap F\n";
    ProgramResult second = run(to_mission + climb + shots_script + samples + "130.5 quit\n");
    ASSERT_EQ(second.exit_code, 0) << second.err;
    std::vector<double> hit_at;
    double last_fill = 1.0, won_at = -1;
    for (int k = from; k <= to; ++k) {
        json s = report(sample_name(k));
        ASSERT_EQ(showing(s, "/M_failed_Panel"), nullptr) << "the rogue escaped at " << k / 10.0;
        if (showing(s, "/M_complete_Panel")) {
            won_at = k / 10.0;
            break;
        }
        const json* fill = fill_of(s);
        ASSERT_NE(fill, nullptr);
        const bool down = !watched(s, ai_path)["fields"]["Rigidbody"]["is_kinematic"].get<bool>();
        if (fill->get<double>() < last_fill || (down && hit_at.size() == 4)) hit_at.push_back(k / 10.0);
        last_fill = fill->get<double>();
    }
    ASSERT_EQ(hit_at.size(), fire_at.size()) << "every shot fired on a lock hit";
    for (std::size_t i = 0; i < fire_at.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(hit_at[i], fire_at[i] + 0.5);
        EXPECT_LT(hit_at[i], fire_at[i] + 2.6);
    }
    EXPECT_GT(won_at, 0) << "five hits won the mission";
}

// FIRE, clicked or by its key, while the helicopter stands on the plaza after Go; and the same
// click once it hovers, which shows that a fired missile is there to be found.
TEST_F(CombatMission, FireOnTheGroundFiresNothing) {
    struct Case {
        const char* name;
        std::string script;
        bool fires;
    };
    // One press a run: the watch by name must find exactly one missile.
    const std::vector<Case> cases = {
        {"clicked standing on the plaza",
         "22.5 state before.json\n22.6 click FireBtn/ShootMissile\n22.8 watch Missile(Clone)\n22.9 quit\n", false},
        {"by its key standing on the plaza", "22.5 state before.json\n22.6 tap F\n22.8 watch Missile(Clone)\n22.9 quit\n",
         false},
        {"hovering above it",
         "21.5 key_down Up\n23.5 key_up Up\n24.5 state before.json\n24.6 click FireBtn/ShootMissile\n"
         "24.8 watch Missile(Clone)\n24.8 state after.json\n24.9 quit\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run starts from a fresh installation and leaves no reports behind for the next.
        for (const char* name : {"data", "before.json", "after.json"}) std::filesystem::remove_all(dir / name);
        ProgramResult r = run(to_mission + c.script);
        json before = report("before.json");
        const double altitude = controller(before)["Altitude"];
        const json& ground = heli(before)["fields"]["HelicopterController"]["IsOnGround"];
        ASSERT_NE(showing(before, "/GamePlay/FireBtn"), nullptr);
        if (!c.fires) {
            ASSERT_LT(altitude, 1.0) << "standing";
            EXPECT_NE(r.exit_code, 0) << "a missile left the helicopter standing at " << altitude
                                      << " m with IsOnGround " << ground;
            EXPECT_NE(r.err.find("no object named Missile(Clone)"), std::string::npos) << r.err;
            continue;
        }
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_GT(altitude, 5.0) << "airborne";
        json after = report("after.json");
        const Vec missile = vec(watched(after, "/Missile(Clone)")["position"]);
        const Vec at = vec(heli(after)["position"]);
        EXPECT_LT(missile.y, at.y) << "hanging under the helicopter before it launches";
        EXPECT_LT(horizontal(missile, at), 5.0);
        expect_no_errors(report("end.json"));
    }
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

// The ninth mission taken up, then out of the AI helicopter's start area sideways at under 2 m,
// below the floor of its trigger, and only then up: the AI helicopter still sets off as the
// player leaves the area, so the chase cannot be skipped.
TEST_F(CombatMission, LeavingTheStartAreaLowStillSendsTheAIHelicopterOff) {
    constexpr const char* ai = "/Mission09(Clone)/AIHelicopter";
    constexpr const char* area = "/Mission09(Clone)/AiStart";
    std::string script = "0 watch /GameController canvas_handler Player\n" + menu_to_free_flight + take_up_mission(8) +
                         "21.5 watch /Mission09(Clone)/AIHelicopter\n"
                         "21.5 watch /Mission09(Clone)/AiStart\n"
                         "22.0 key_down Up\n23.0 key_up Up\n"
                         "23.0 key_down Left\n30.0 key_up Left\n"
                         "31.0 key_down Up\n37.0 key_up Up\n";
    for (int k = 0; k <= 15; ++k) script += std::to_string(22.0 + k) + " state " + sample_name(22.0 + k) + "\n";
    ProgramResult r = run(script + "37.5 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;

    const Vec waiting = vec(watched(report(sample_name(22.0)), ai)["position"]);
    const Vec centre = vec(watched(report(sample_name(22.0)), area)["position"]);
    bool left_low = false;
    for (int k = 0; k <= 15; ++k) {
        SCOPED_TRACE(22 + k);
        json s = report(sample_name(22.0 + k));
        const Vec p = vec(controller(s)["Player"]["position"]);
        const bool out = std::abs(p.x - centre.x) > 30 || std::abs(p.z - centre.z) > 30;
        if (!out) {
            EXPECT_LT(p.y, 5.0) << "under the trigger's floor the whole way out";
            continue;
        }
        if (!left_low) {
            left_low = true;
            EXPECT_LT(p.y, 5.0) << "left the area low";
            continue;  // the sample of leaving: the AI helicopter has just been sent off
        }
        EXPECT_FALSE(watched(s, area)["active"].get<bool>()) << "the start acts once, as the trigger does";
        EXPECT_GT(distance(vec(watched(s, ai)["position"]), waiting), 5.0) << "the AI helicopter flies its path";
    }
    EXPECT_TRUE(left_low);
    expect_no_errors(report("end.json"));
}

}  // namespace
}  // namespace sky::test
