#pragma once
// The autopilot: plays missions as a person does, from whatever screen is up. It clicks through
// the consent screen, the menu, the garage and the missions list, flies into the mission's start
// marker, presses Go, flies the objective with the HUD's hold buttons and the flight keys, and
// leaves the outcome screen with Continue. It reads only the screen and the city and acts only
// through the keyboard and the UI event path.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autopilot/eyes.h"
#include "autopilot/flight.h"
#include "autopilot/hands.h"
#include "autopilot/mission_pilot.h"
#include "autopilot/screen_pilot.h"

namespace sky {
class Engine;
}

namespace sky::autopilot {

struct MissionResult {
    int number = 0;  // as the player sees it, 1-15
    Kind kind = Kind::None;
    bool success = false;
    std::string outcome;   // "success", "failed", "timed out"
    double game_seconds = 0;
    double wall_seconds = 0;
    int tries = 0;  // 0: one go, the pilot that knows the city; else the tries the screen pilot took
    std::vector<std::string> missed;  // how each try before the last ended ("failed: Crashed")
};

// "mission  7  cargo        success   game  98.4 s  wall   3.1 s"
std::string result_line(const MissionResult& r);

class Autopilot {
public:
    // Flies the missions in this order; with repeat, round again for ever.
    Autopilot(Engine& engine, std::vector<int> missions, bool repeat = false);

    // Once a frame, before the engine runs it. False once every mission has been flown.
    bool step();
    bool done() const { return next_ >= missions_.size() && !repeat_; }
    const std::vector<MissionResult>& results() const { return results_; }
    bool all_succeeded() const;
    // Lifts every key and finger (when it hands control back).
    void let_go() { hands_.let_go(); }
    const Hands& hands() const { return hands_; }
    // What it is doing now, and the helicopter as it last saw it.
    std::string doing() const;
    const Pose& pose() const { return flight_.pose(); }
    const Stick& stick() const { return stick_; }

    // Game seconds a mission may take from the missions list to its outcome.
    double time_limit = 360;

    // From here on the pilot flies by the screen alone (ScreenPilot), with this many tries a
    // mission; its slips follow the seed.
    void fly_by_screen(std::uint64_t seed, int tries = 3);

private:
    enum class Stage { Menu, ToMarker, Briefing, Flying, Outcome, Abandon };
    bool act(std::string_view tail);  // a click, at most one every few frames
    void apply(const Stick& s);
    void finish(bool success, const std::string& outcome);
    int current() const { return missions_[next_ % missions_.size()]; }
    void advance();  // on to the next mission, or the same one again for another try

    Engine& engine_;
    Eyes eyes_;
    Hands hands_;
    Flight flight_;
    Stick stick_;
    std::vector<int> missions_;
    bool repeat_;
    std::size_t next_ = 0;
    Stage stage_ = Stage::Menu;
    Kind kind_ = Kind::None;
    std::unique_ptr<MissionPilot> pilot_;
    std::unique_ptr<ScreenPilot> screen_;
    int max_tries_ = 1, tries_ = 0, restarts_ = 0;
    bool again_ = false;
    std::vector<std::string> missed_;
    double try_began_ = 0, outcome_at_ = 0;
    std::string briefing_;  // as far as it has been read, and when it last grew
    double briefing_at_ = 0;
    std::vector<MissionResult> results_;
    long long frame_ = 0, acted_at_ = -100;
    double began_ = 0;
    std::chrono::steady_clock::time_point wall_began_;
};

}  // namespace sky::autopilot
