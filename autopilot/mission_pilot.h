#pragma once
// Flies one running mission to its objective, by its kind in the mission table (the kind the
// missions list shows for it):
// checkpoints (through each ring shown, then onto the pad), follow (after the AI helicopter
// along its own track, onto the pad once it has landed), combat (hover where it took off, turn
// to lead the AI helicopter and fire when a missile would meet it), cargo (lower the hook onto
// a crate, lift it, carry it over the drop zone, DROP, land), delivery (onto the pad) and fire
// (hover behind each fire in turn so the spray falls on it, holding WATER).
#include <deque>
#include <string>
#include <string_view>

#include "autopilot/flight.h"
#include "engine/core/ref.h"
#include "hub/mission_table.h"

namespace sky {
class GameObject;
}

namespace sky::autopilot {

class Eyes;
class Hands;

using Kind = hub::MissionKind;

// For the result lines: "checkpoints", "follow", ...
const char* kind_name(Kind kind);

class MissionPilot {
public:
    MissionPilot(Kind kind, int number) : kind_(kind), number_(number) {}

    // One frame of the mission: sets the stick; presses the mission's own buttons itself.
    Stick step(Eyes& eyes, Flight& flight, Hands& hands, double now);
    // What it is doing, for the log and for people watching.
    const std::string& doing() const { return doing_; }

private:
    struct Seen {
        double t;
        Vec3 p;
    };
    Stick checkpoints(Eyes& eyes, Flight& flight, GameObject& env);
    Stick follow(Eyes& eyes, Flight& flight, GameObject& env, double now);
    Stick combat(Eyes& eyes, Flight& flight, Hands& hands, GameObject& env, double now);
    Stick cargo(Eyes& eyes, Flight& flight, Hands& hands, GameObject& env, double now);
    Stick fire(Eyes& eyes, Flight& flight, Hands& hands, GameObject& env, double now);
    Stick land_on(Eyes& eyes, Flight& flight, GameObject& env, float clearance);
    void phase(int p, double now);
    void watch(GameObject& target, double now);
    Vec3 target_velocity() const;

    Kind kind_;
    int number_;
    std::string doing_;
    bool started_ = false;
    Vec3 start_{0, 0, 0};
    int phase_ = 0;
    double phase_at_ = 0;
    double mark_ = 0;                // when a condition of the phase first held
    std::deque<Seen> seen_;          // the AI helicopter's track
    Vec3 first_seen_{0, 0, 0};
    bool moved_ = false;
    double still_since_ = -1;
    double last_shot_ = -10;
    Ref<GameObject> target_;         // the crate or fire worked on
    Vec3 target_rest_{0, 0, 0};
    float rope_ = 6.5f;
    int tries_ = 0;
    float approach_heading_ = 0;
    float aim_ = 0;                  // the heading a missile should leave on, and when
    double aim_at_ = -1;
};

}  // namespace sky::autopilot
