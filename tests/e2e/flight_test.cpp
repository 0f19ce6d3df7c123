// Whole flights in the game scene with the keyboard, as a player flies them: take-off and hover,
// a fall into the lake and the return behind the nearest start marker, a crash into the power
// line and the respawn from the crash prompt. Checked in state reports taken along the way.
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

using nlohmann::json;

constexpr int marker_count = 15;
constexpr const char* heli_path = "/Sparrow(Clone)";

const std::string to_free_flight =
    "0 watch /GameController canvas_handler Altitude Player blackScreen RespawnAfterCrash\n"
    "1.2 watch /Sparrow(Clone) HelicopterController EnableControls once createdRagdoll\n" +
    menu_to_free_flight;

struct Flight : GameRun {
    ProgramResult run(const std::string& script) {
        std::string watches;
        for (int n = 1; n <= marker_count; ++n) watches += "0 watch /StartMarkers/" + std::to_string(n) + "\n";
        return GameRun::run(to_free_flight + watches + script);
    }
    static const json& heli(const json& r) { return watched(r, heli_path)["fields"]["HelicopterController"]; }
    static Vec heli_position(const json& r) { return vec(controller(r)["Player"]["position"]); }
    static bool shows(const json& r, const std::string& path) {
        for (const auto& e : r["showing"])
            if (e["path"] == path) return true;
        return false;
    }
    // The start marker nearest to p, the later one of equally near markers.
    static Vec nearest_marker(const json& r, const Vec& p) {
        Vec best;
        double d = std::numeric_limits<double>::max();
        for (int n = 1; n <= marker_count; ++n) {
            const json& m = watched(r, "/StartMarkers/" + std::to_string(n));
            if (!m["exists"].get<bool>()) continue;
            Vec v = vec(m["position"]);
            if (distance(v, p) <= d) {
                d = distance(v, p);
                best = v;
            }
        }
        return best;
    }
};

TEST_F(Flight, TakesOffAndHoversTenSecondsWithoutSinking) {
    // Climb for 3 s on the up arrow, let go, and watch the hover from its top for ten seconds.
    std::string script = "4.6 key_down Up\n7.6 key_up Up\n4.5 state ground.json\n";
    for (int t = 10; t <= 20; t += 2) script += std::to_string(t) + " state hover" + std::to_string(t) + ".json\n";
    ProgramResult r = run(script + "20.2 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;

    json ground = report("ground.json");
    const Vec start = heli_position(ground);
    EXPECT_LT(controller(ground)["Altitude"].get<double>(), 1.0) << "standing on the plaza before take-off";

    const double top = controller(report("hover10.json"))["Altitude"].get<double>();
    EXPECT_GT(top, 8.0) << "three seconds of climbing lift it well clear of the plaza";
    for (int t = 12; t <= 20; t += 2) {
        SCOPED_TRACE(t);
        json s = report("hover" + std::to_string(t) + ".json");
        EXPECT_GT(controller(s)["Altitude"].get<double>(), top - 3.0) << "sinks only slowly without input";
        EXPECT_LT(controller(s)["Altitude"].get<double>(), top + 1.0) << "and does not climb on its own";
        EXPECT_LT(horizontal(heli_position(s), start), 1.0) << "no drift without stick";
        EXPECT_TRUE(heli(s)["EnableControls"].get<bool>());
    }
    expect_no_errors(report("end.json"));
}

TEST_F(Flight, FallIntoTheLakeFadesAndReturnsBehindTheNearestMarker) {
    // Up to about 45 m, sideways east along the row of the first marker past the ring road, then
    // nose forward north: the climb first, then the forward tilt sinks it into the lake.
    std::string script =
        "4.6 key_down Up\n12.6 key_up Up\n"
        "13 key_down Right\n79 key_up Right\n"
        "80 key_down W\n80 key_down Up\n88 key_up Up\n111.6 key_up W\n";
    std::vector<double> times;
    for (int k = 0; k <= 56; ++k) times.push_back(104.0 + 0.25 * k);  // 104 .. 118 s
    for (std::size_t k = 0; k < times.size(); ++k) {
        std::ostringstream line;
        line << times[k] << " state f" << k << ".json\n";
        script += line.str();
    }
    ProgramResult r = run(script + "118.2 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;

    int first_black = -1, last_black = -1;
    for (std::size_t k = 0; k < times.size(); ++k) {
        if (shows(report("f" + std::to_string(k) + ".json"), "/Canvas/blackScreen")) {
            if (first_black < 0) first_black = static_cast<int>(k);
            last_black = static_cast<int>(k);
        }
    }
    ASSERT_GE(first_black, 1) << "the black cover comes up after the fall, not before";
    ASSERT_LT(first_black, 30) << "fell into the water before the forward key was let go";

    json falling = report("f" + std::to_string(first_black) + ".json");
    const Vec fall = heli_position(falling);
    EXPECT_GT(fall.x, 640.0);
    EXPECT_LT(fall.x, 880.0);
    EXPECT_LT(std::abs(fall.z), 90.0) << "inside the lake";
    EXPECT_LT(fall.y, 3.0);
    EXPECT_FALSE(heli(falling)["EnableControls"].get<bool>()) << "the engine dies in the water";

    // The cover stays 2.5 s; the respawn is at its middle, 1 s after the fall.
    const double covered = (last_black - first_black + 1) * 0.25;
    EXPECT_NEAR(covered, 2.5, 0.3);
    const Vec marker = nearest_marker(falling, fall);
    const Vec behind{marker.x, marker.y, marker.z - 25.0};
    json placed = report("f" + std::to_string(first_black + 6) + ".json");
    ASSERT_TRUE(shows(placed, "/Canvas/blackScreen"));
    EXPECT_LT(distance(heli_position(placed), behind), 0.5) << "placed 25 m behind the nearest marker under the cover";

    json end = report("f" + std::to_string(times.size() - 1) + ".json");
    EXPECT_FALSE(shows(end, "/Canvas/blackScreen"));
    EXPECT_FALSE(controller(end)["blackScreen"]["active"].get<bool>());
    EXPECT_TRUE(heli(end)["EnableControls"].get<bool>()) << "controls back when the cover lifts";
    EXPECT_LT(horizontal(heli_position(end), behind), 1.5) << "still standing behind the marker";
    EXPECT_LT(heli_position(end).y, 2.0);
    const double yaw = watched(end, heli_path)["rotation"][1].get<double>();
    EXPECT_LT(std::abs(std::remainder(yaw, 360.0)), 2.0) << "facing the marker along +Z";
    expect_no_errors(report("end.json"));
}

TEST_F(Flight, CrashIntoThePowerLineAndRespawnFromThePrompt) {
    // Up to wire height beside the first marker, then sideways west into the power line that
    // runs up the next street.
    ProgramResult r = run(
        "4.6 key_down Up\n9.6 key_up Up\n"
        "10.1 key_down Left\n"
        "10.0 state flying.json\n"
        "17.0 key_up Left\n"
        "17.5 state crashed.json\n"
        "18.0 click RespawnAfterCrash/resapwn\n"
        "19.0 state back.json\n"
        "19.2 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;

    json flying = report("flying.json");
    const Vec start = heli_position(flying);
    EXPECT_GT(controller(flying)["Altitude"].get<double>(), 20.0);
    EXPECT_FALSE(heli(flying)["once"].get<bool>());

    json crashed = report("crashed.json");
    EXPECT_TRUE(shows(crashed, "/Canvas/RespawnAfterCrash")) << "the crash prompt";
    EXPECT_TRUE(shows(flying, "/Canvas/MiniMap/MapCanvas"));
    EXPECT_FALSE(shows(crashed, "/Canvas/MiniMap/MapCanvas")) << "no minimap over the crash prompt";
    EXPECT_FALSE(controller(crashed)["Player"]["active"].get<bool>()) << "the helicopter is hidden";
    EXPECT_TRUE(heli(crashed)["once"].get<bool>());
    EXPECT_FALSE(heli(crashed)["EnableControls"].get<bool>());
    const json& debris = heli(crashed)["createdRagdoll"];
    ASSERT_TRUE(debris.is_object()) << "crash debris in the scene";
    EXPECT_TRUE(debris["active"].get<bool>());
    const Vec wreck = heli_position(crashed);
    EXPECT_NEAR(wreck.x, -120.0, 8.0) << "stopped at the power line in the next street";
    EXPECT_NEAR(wreck.z, start.z, 0.5);
    EXPECT_LT(horizontal(vec(debris["position"]), wreck), 40.0) << "the debris flies from the wreck";
    int crash_sounds = 0;
    for (const auto& s : crashed["sounds"]) crash_sounds += s["clip"] == "HeliCrash";
    EXPECT_EQ(crash_sounds, 1);

    json back = report("back.json");
    EXPECT_FALSE(shows(back, "/Canvas/RespawnAfterCrash"));
    EXPECT_TRUE(shows(back, "/Canvas/MiniMap/MapCanvas")) << "the minimap comes back with the flight";
    EXPECT_TRUE(controller(back)["Player"]["active"].get<bool>());
    EXPECT_TRUE(heli(back)["EnableControls"].get<bool>());
    EXPECT_FALSE(heli(back)["once"].get<bool>()) << "re-armed for the next crash";
    EXPECT_TRUE(heli(back)["createdRagdoll"].is_null()) << "the debris is gone";
    const Vec marker = nearest_marker(back, wreck);
    EXPECT_LT(horizontal(heli_position(back), Vec{marker.x, 0, marker.z - 25.0}), 1.0)
        << "back 25 m behind the nearest marker";
    EXPECT_LT(heli_position(back).y, 2.0);
    expect_no_errors(report("end.json"));
}

// Down into the pond west of the first marker, then Home from the pause screen while the black
// cover is up (the fade's respawn has not come yet), paused by either input that works under the
// cover; garage, Play, and the next flight's chase camera follows the new helicopter instead of
// staying at the pond.
TEST_F(Flight, HomeDuringTheWaterFadeLeavesTheNextFlightsCameraFollowing) {
    for (const char* pause : {"tap P", "pad_tap start"}) {
        SCOPED_TRACE(pause);
        std::filesystem::remove_all(dir / "data");  // a fresh store: the consent screen again
        ProgramResult r = run(std::string("0 watch /MainCamera\n"
                                          "4.6 key_down Up\n7.6 key_up Up\n"
                                          "8 key_down Left\n19 key_up Left\n"
                                          "20.5 key_down W\n22.5 key_up W\n"
                                          "26 key_down Down\n27 pad_plug\n28.1 key_up Down\n"
                                          "28.2 ") +
                              pause +
                              "\n"
                              "28.4 state paused.json\n"
                              "28.5 click Pause_Panel/Home\n"
                              "28.7 state home.json\n"
                              "29 click MainMenuPanel/GoToGarage\n"
                              "29.5 click VehicleSelectionPanel/Play\n"
                              "33 key_down Up\n36 key_up Up\n"
                              "38 state again.json\n"
                              "38.2 quit\n");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        json paused = report("paused.json");
        ASSERT_TRUE(shows(paused, "/Canvas/blackScreen")) << "paused under the cover, before the respawn";
        ASSERT_TRUE(shows(paused, "/Canvas/Pause_Panel"));
        const Vec pond = heli_position(paused);
        EXPECT_LT(horizontal(pond, Vec{-180, 0, -420}), 20.0) << "in the pond";

        json home = report("home.json");
        EXPECT_TRUE(shows(home, "/Canvas/MainMenuPanel"));
        EXPECT_FALSE(shows(home, "/Canvas/blackScreen"));

        json again = report("again.json");
        const Vec flown = heli_position(again);
        EXPECT_GT(horizontal(flown, pond), 100.0) << "the new helicopter stands at the first marker";
        EXPECT_LT(distance(vec(watched(again, "/MainCamera")["position"]), flown), 15.0)
            << "the camera rig follows it, not left at the pond";
        EXPECT_GT(controller(again)["Altitude"].get<double>(), 3.0) << "and it takes off";
        expect_no_errors(report("end.json"));
    }
}

}  // namespace
}  // namespace sky::test
