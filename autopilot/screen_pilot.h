#pragma once
// A pilot with only what a person has: the screen. It works the helicopter out from the HUD
// (where the minimap has scrolled to, its arrow, the altitude readout) and the objective from the
// objective marker (its spot in the view and its distance text), remembering where it last saw
// it; it tells the mission's kind from the briefing's words. It sees everything a quarter of a
// second late, makes up for it by looking ahead as a person does, and its hands slip now and
// then (seeded). Its stick goes through the same hands as the other pilot's.
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>

#include "autopilot/flight.h"
#include "autopilot/mission_pilot.h"
#include "autopilot/screen_view.h"

namespace sky::autopilot {

class Eyes;
class Hands;

class ScreenPilot {
public:
    ScreenPilot(Eyes& eyes, std::uint64_t seed);

    static constexpr double reaction = 0.25;  // seconds between seeing and doing

    // Once a frame: a look at the screen; the helicopter as it was seen a reaction ago goes to
    // the flight skills.
    void observe(Flight& flight, double now);
    // Every estimate forgotten: the helicopter was moved (the missions list, a new try).
    void forget();
    // Onto the start marker straight ahead, slowly.
    Stick to_marker(Flight& flight);
    // On the way to the start marker, the helicopter has not moved at all for a while.
    bool not_answering(double now) const;
    // The mission, once Go was pressed; kind as the briefing told it.
    void begin(Kind kind, double now);
    Stick fly(Flight& flight, Hands& hands, double now);
    // The same stick with the slips of a person's fingers.
    Stick slip(Stick s, double now);
    const std::string& doing() const { return doing_; }

    // The kind of mission a briefing describes: its rings, the helicopter to follow or to shoot
    // down, crates, fires, else a flight to a pad.
    static Kind kind_of_briefing(const std::string& text);

private:
    struct Seen {
        ScreenLook look;
        Pose pose;                         // the helicopter then
        std::optional<Vec3> objective;     // the marked objective then, same frame as pose
    };
    const Seen& late() const { return seen_[late_]; }
    std::optional<Vec3> objective();       // where the objective is, as last seen
    Stick search(Flight& flight);
    Stick cruise_to(Flight& flight, Vec3 to, float speed, bool stop);
    Stick land(Flight& flight, Vec3 pad);
    Stick checkpoints(Flight& flight);
    Stick follow(Flight& flight, double now);
    Stick combat(Flight& flight, Hands& hands, double now);
    Stick cargo(Flight& flight, Hands& hands, double now);
    Stick fire(Flight& flight, Hands& hands, double now);
    float ground_below() const { return pose_.position.y - late().look.altitude; }
    // A leg flown with the flight skills, never their look at the ground (the readout keeps it
    // clear instead).
    Stick go(Flight& flight, Leg leg);
    // Close by: stops over the point facing `heading`, with the stick forward, back and to the
    // sides.
    Stick hover(Flight& flight, Vec3 at, float heading, float max_sink = 2);

    Eyes& eyes_;
    ScreenView view_;
    std::mt19937_64 random_;
    std::deque<Seen> seen_;                // a reaction's worth of looks, and a little more
    std::size_t late_ = 0;                 // the one a reaction old
    Pose pose_;                            // as acted on: seen late, carried forward
    float height_ = 0;                     // the helicopter's height, summed from the readout's changes
    float last_altitude_ = -1;
    std::deque<std::pair<double, Vec3>> track_;  // own positions, for the speed
    std::deque<std::pair<double, float>> turns_;  // when the minimap arrow turned, and to where
    std::optional<Vec3> memory_;           // the objective where it was last seen
    std::optional<Vec3> placed_;           // where the helicopter was put down, facing its start marker
    float placed_yaw_ = 0;
    double placed_at_ = -1;                // when
    Kind kind_ = Kind::None;
    std::string doing_;
    double began_ = 0;
    Vec3 start_{0, 0, 0};
    // Mission state.
    int phase_ = 0;
    double phase_at_ = 0;
    std::deque<std::pair<double, Vec3>> target_track_;
    Vec3 first_target_{0, 0, 0};
    bool target_moved_ = false;
    double still_since_ = -1;
    double last_shot_ = -10;
    std::optional<Vec3> worked_;           // the crate or fire worked on
    std::optional<Vec3> pickup_;           // where the crate was caught
    float reach_ = 8;                      // the fire: how far behind it the spray lands
    int reach_try_ = 0;
    double over_since_ = -1;
    float dropped_from_ = 0;               // the helicopter's height when it let the crate go
    bool landing_ = false;
    std::optional<float> settled_heading_;  // near a stop: the heading kept
    Stick hover_held_;                     // last frame's hover stick, for hysteresis
    // Slips: for each tenth of a second, which controls the fingers get wrong.
    long long slip_slot_ = -1;
    unsigned slips_ = 0;
};

}  // namespace sky::autopilot
