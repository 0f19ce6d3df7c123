#include "autopilot/flight.h"

#include <algorithm>
#include <cmath>

#include "autopilot/eyes.h"
#include "engine/core/game_object.h"

namespace sky::autopilot {
namespace {

constexpr double velocity_window = 0.1;  // seconds of positions behind the velocity
constexpr double terrain_every = 0.2;    // seconds between looks at the way ahead
constexpr float near_look = 40, far_look = 130;
constexpr float pad_reach = 16;          // within this of a stop, the stop's own height holds

float horizontal(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// On above `on`, off below `off` (on > off), else as it was.
bool hysteresis(bool was, float value, float on, float off) { return was ? value > off : value > on; }

}  // namespace

float Flight::wrap(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

float Flight::bearing(Vec3 from, Vec3 to) {
    return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

void Flight::reset() {
    held_ = {};
    heading_kept_ = false;
    terrain_at_ = -1;
    samples_.clear();
}

void Flight::observe(const GameObject& helicopter, double now) {
    const Transform& t = helicopter.transform();
    const Vec3 f = t.forward();
    const float yaw = glm::degrees(std::atan2(f.x, f.z));
    if (!samples_.empty() && now <= samples_.back().t) return;  // paused: nothing moved
    samples_.push_back({now, t.position(), yaw});
    while (samples_.size() > 2 && samples_[1].t <= now - velocity_window) samples_.pop_front();
    pose_.position = t.position();
    pose_.forward = f;
    pose_.yaw = yaw;
    const Sample& old = samples_.front();
    const double span = now - old.t;
    if (span > 1e-6) {
        pose_.velocity = (pose_.position - old.p) / static_cast<float>(span);
        pose_.yaw_rate = wrap(yaw - old.yaw) / static_cast<float>(span);
    }
    // A jump (the missions list, a respawn) is no speed.
    if (glm::length(pose_.velocity) > 80) {
        samples_.clear();
        samples_.push_back({now, pose_.position, yaw});
        pose_.velocity = Vec3(0, 0, 0);
        pose_.yaw_rate = 0;
    }
}

void Flight::take(const Pose& seen, double now) {
    if (!samples_.empty() && now <= samples_.back().t) return;
    samples_.push_back({now, seen.position, seen.yaw});
    while (samples_.size() > 2) samples_.pop_front();
    pose_ = seen;
}

void Flight::hold_height(float y, float max_sink, Stick& s) {
    const float want = std::clamp(1.0f * (y - pose_.position.y), -max_sink, 6.0f);
    const float e = want - pose_.velocity.y;
    s.up = hysteresis(held_.up, e, 0.4f, 0.0f);
    s.down = !s.up && hysteresis(held_.down, -e, 0.5f, 0.1f);
}

void Flight::turn_to(float heading, Stick& s, float rate) {
    const float e = wrap(heading - pose_.yaw);
    const float want = std::clamp(2.5f * e + rate, -35.0f, 35.0f);
    const float de = want - pose_.yaw_rate;
    s.turn_right = hysteresis(held_.turn_right, de, 4.0f, 1.0f);
    s.turn_left = !s.turn_right && hysteresis(held_.turn_left, -de, 4.0f, 1.0f);
}

void Flight::go_towards(const Leg& leg, Stick& s) {
    Vec3 d = leg.to - pose_.position;
    d.y = 0;
    const float dist = horizontal(d);
    // Slowing to a stop with the drag alone, and never too slow to close the last metres.
    float speed = leg.stop ? std::min(leg.speed, 0.55f * dist + 0.6f) : leg.speed;
    if (leg.stop && dist < 0.25f) speed = 0;
    const Vec3 want = dist > 1e-3f ? d * (speed / dist) : Vec3(0, 0, 0);

    // The stick only pushes forward: a heading asked for waits while the way there lies well
    // off the nose.
    const bool heading_waits = leg.heading && dist > 3 &&
                               std::abs(wrap(bearing(pose_.position, leg.to) - *leg.heading)) > 60;
    if (leg.heading && !heading_waits) {
        turn_to(*leg.heading, s, leg.heading_rate);
    } else {
        // Far off, or close but behind: the stick only pushes forward, so face it.
        const bool behind = dist > 1.2f && std::abs(wrap(bearing(pose_.position, leg.to) - kept_heading_)) > 100;
        if (dist > 6 || !heading_kept_ || behind) {
            kept_heading_ = dist > 1e-3f ? bearing(pose_.position, leg.to) : pose_.yaw;
            heading_kept_ = true;
        }
        turn_to(kept_heading_, s);
    }
    const Vec3 fwd = glm::normalize(Vec3(pose_.forward.x, 0, pose_.forward.z) + Vec3(0, 0, 1e-6f));
    const Vec3 right(fwd.z, 0, -fwd.x);
    Vec3 e = want - pose_.velocity;
    e.y = 0;
    const float ef = glm::dot(e, fwd), er = glm::dot(e, right);
    s.forward = hysteresis(held_.forward, ef, 0.7f, 0.1f);
    s.right = hysteresis(held_.right, er, 0.5f, 0.1f);
    s.left = !s.right && hysteresis(held_.left, -er, 0.5f, 0.1f);
}

Stick Flight::fly(const Leg& leg, Eyes& eyes) {
    Stick s;
    Vec3 d = leg.to - pose_.position;
    d.y = 0;
    const float dist = horizontal(d);
    float height = leg.to.y;
    bool climb_first = false;
    if (leg.clearance > 0) {
        const double now = samples_.empty() ? 0 : samples_.back().t;
        if (terrain_at_ < 0 || now - terrain_at_ >= terrain_every) {
            terrain_at_ = now;
            const Vec3 dir = dist > 1e-3f ? d / dist : pose_.forward;
            const float reach = leg.stop ? std::max(0.0f, dist - pad_reach) : dist + 20;
            const Vec3 p = pose_.position;
            floor_near_ = eyes.highest_along(p, p + dir * std::min(reach, near_look), 6);
            floor_far_ = std::max(floor_near_, eyes.highest_along(p, p + dir * std::min(reach, far_look), 6));
        }
        if (!leg.stop || dist > pad_reach) height = std::max(height, floor_far_ + leg.clearance);
        climb_first = pose_.position.y < floor_near_ + leg.clearance - 4;
    }
    hold_height(height, leg.max_sink, s);
    Leg horizontal_leg = leg;
    if (climb_first) {
        // Up before going on: hold where it is.
        horizontal_leg.to = pose_.position;
        horizontal_leg.stop = true;
        horizontal_leg.heading = leg.heading ? leg.heading : std::optional<float>(bearing(pose_.position, leg.to));
    }
    go_towards(horizontal_leg, s);
    held_ = s;
    return s;
}

}  // namespace sky::autopilot
