#pragma once
// The small flight skills a pilot strings together: hold a height, turn to a heading, fly to a
// point and stop over it (or pass through it), climbing above whatever stands along the way.
// Each frame they turn the helicopter's pose, as a player sees it, into the controls to hold.
#include <deque>
#include <optional>

#include "engine/core/math.h"

namespace sky {
class GameObject;
}

namespace sky::autopilot {

class Eyes;

// The helicopter as seen from outside: where it is, where it points, how fast it moves (from
// the change of its position over the last tenth of a second).
struct Pose {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    Vec3 forward{0, 0, 1};
    float yaw = 0;       // degrees: 0 faces +Z, positive turns toward +X
    float yaw_rate = 0;  // degrees a second
};

// The player's controls for one frame.
struct Stick {
    bool up = false, down = false;           // the UP and DOWN hold buttons
    bool left = false, right = false;        // the LEFT and RIGHT hold buttons (sideways)
    bool forward = false;                    // W: stick forward
    bool back = false;                       // S: stick back
    bool turn_left = false, turn_right = false;  // Q and E: yaw
};

// A place to fly the helicopter's skids to, and how.
struct Leg {
    Vec3 to{0, 0, 0};
    bool stop = true;                 // come to rest there; else keep going through it
    float speed = 14;                 // metres a second on the way
    std::optional<float> heading;     // face this way (degrees); else face the way to go
    float heading_rate = 0;           // how fast that heading turns (degrees a second), to keep up
    float clearance = 8;              // kept above what stands along the way (0: no climbing)
    float max_sink = 3;               // metres a second
};

class Flight {
public:
    // Once a frame, with the frame's game seconds.
    void observe(const GameObject& helicopter, double now);
    // Or the pose as someone else made it out, for a pilot that works the helicopter out from
    // the screen.
    void take(const Pose& seen, double now);
    const Pose& pose() const { return pose_; }
    bool seen() const { return samples_.size() >= 2; }

    // The controls that fly this leg now.
    Stick fly(const Leg& leg, Eyes& eyes);

    // The skills on their own, each setting its part of the stick.
    void hold_height(float y, float max_sink, Stick& s);
    void turn_to(float heading, Stick& s, float rate = 0);
    void go_towards(const Leg& leg, Stick& s);

    // Forgets the hysteresis of the controls and the terrain seen ahead (a new flight).
    void reset();

    static float bearing(Vec3 from, Vec3 to);  // degrees
    static float wrap(float degrees);          // into -180..180

private:
    struct Sample {
        double t;
        Vec3 p;
        float yaw;
    };
    std::deque<Sample> samples_;
    Pose pose_;
    Stick held_;  // last frame's controls, for hysteresis
    float kept_heading_ = 0;
    bool heading_kept_ = false;
    double terrain_at_ = -1;
    float floor_near_ = 0, floor_far_ = 0;
};

}  // namespace sky::autopilot
