/*
 * Works out the controls for one frame of a mission. step finds the mission's environment and
 * passes it to the routine for its kind; that routine builds a Leg from where things stand now and
 * Flight::fly turns it into a stick, while Hands works the missile, water and drop buttons.
 * Progress lives in members between frames: the phase and its start time, the chosen target, and
 * the target's recent track, from which its velocity comes. Checkpoint, follow, cargo and plain
 * missions finish through land_on; combat and fire do not.
 */
#include "autopilot/mission_pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "autopilot/eyes.h"
#include "autopilot/hands.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace sky::autopilot {
namespace {

constexpr const char* fire_button = "FireBtn/ShootMissile";
constexpr const char* water_button = "WaterBtn/StartSprayWater";
constexpr const char* drop_button = "DropBtn/DropObject";

// Missiles: they wait half a second where they were fired, then fly straight at 200 m/s from
// under the helicopter; the AI helicopter's body stands about 2.9 m above its skids.
constexpr float missile_wait = 0.5f, missile_speed = 200;
constexpr float ai_body = 2.9f;
// How far under the helicopter's position a missile is taken to start. combat also adds it to the
// hover height, so that shots leave level with the other helicopter's body.
constexpr float missile_drop = 2.48f;
constexpr float shot_every = 0.7f;

// The water spray leaves the nose 40 degrees down at 20 m/s and falls.
constexpr float spray_speed = 20, spray_pitch = 40, spray_ahead = 2.1f, spray_up = 0.85f;
constexpr float fire_hover = 7;      // above the fire's foot
constexpr float fire_aim = 2.3f;     // where in the flames the spray should land

float horizontal(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
float flat_distance(Vec3 a, Vec3 b) { return horizontal(a - b); }

// Direct children only, in child order, which checkpoints relies on when it takes the first ring.
// Inactive objects and those about to be destroyed are left out, so an empty list means the
// objective is used up.
std::vector<GameObject*> children_tagged(GameObject& env, std::string_view tag) {
    std::vector<GameObject*> out;
    for (std::size_t i = 0; i < env.child_count(); ++i) {
        GameObject* c = env.child(i);
        if (c->compare_tag(tag) && c->active_in_hierarchy() && !c->destroy_pending()) out.push_back(c);
    }
    return out;
}

Vec3 at(const GameObject* o) { return o ? o->transform().position() : Vec3(0, 0, 0); }

// How far ahead of the nozzle the spray comes down to the height `drop` metres below it.
float spray_reach(float drop) {
    // Solves vy * t + g * t * t / 2 = drop for the fall time. From the usual hover the drop is 7 +
    // 0.85 - 2.3 = 5.55 m, which takes about 0.38 s and lands about 7.9 m ahead. A negative drop
    // counts as 0.
    const float a = glm::radians(spray_pitch);
    const float vx = spray_speed * std::cos(a), vy = spray_speed * std::sin(a), g = 9.81f;
    const float t = (-vy + std::sqrt(vy * vy + 2 * g * std::max(0.0f, drop))) / g;
    return spray_ahead + vx * t;
}

// Standing on the pad: nothing more to do until the end point is counted.
bool standing_on(const Pose& p, Vec3 pad) {
    return flat_distance(p.position, pad) < 6 && std::abs(p.position.y - pad.y) < 0.4f && horizontal(p.velocity) < 0.5f;
}

}  // namespace

const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::Checkpoint: return "checkpoints";
        case Kind::Follow: return "follow";
        case Kind::Combat: return "combat";
        case Kind::Cargo: return "cargo";
        case Kind::Plain: return "delivery";
        case Kind::Fire: return "fire";
        case Kind::None: break;
    }
    return "unknown";
}

// Clearing mark_ keeps a timer begun in one phase from running on into the next.
void MissionPilot::phase(int p, double now) {
    phase_ = p;
    phase_at_ = now;
    mark_ = -1;
}

// Call once a frame, before target_velocity. Positions are kept at least 0.1 s apart and 400 at
// most, so a full track covers about 40 s or more, well beyond the 4 s that follow looks back.
// moved_ stays true once the target has gone more than half a metre from where it was first seen.
void MissionPilot::watch(GameObject& target, double now) {
    const Vec3 p = at(&target);
    if (seen_.empty()) first_seen_ = p;
    if (seen_.empty() || now - seen_.back().t >= 0.1) seen_.push_back({now, p});
    while (seen_.size() > 400) seen_.pop_front();
    if (flat_distance(p, first_seen_) > 0.5f || std::abs(p.y - first_seen_.y) > 0.5f) moved_ = true;
}

Vec3 MissionPilot::target_velocity() const {
    if (seen_.size() < 2) return Vec3(0, 0, 0);
    const Seen& last = seen_.back();
    const Seen* old = &seen_.front();
    // Walks back to the newest sample at least 0.3 s older than the last one, which evens out
    // jitter; a shorter track is measured from its oldest sample.
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
        if (last.t - it->t >= 0.3) {
            old = &*it;
            break;
        }
    const double span = last.t - old->t;
    return span > 1e-6 ? (last.p - old->p) / static_cast<float>(span) : Vec3(0, 0, 0);
}

Stick MissionPilot::step(Eyes& eyes, Flight& flight, Hands& hands, double now) {
    GameObject* env = eyes.mission(number_);
    // With no environment yet, or fewer than two poses seen, every control stays released.
    if (!env || !flight.seen()) return {};
    if (!started_) {
        started_ = true;
        // Taken once, on the first frame that gets this far. follow climbs above this point and
        // combat holds its station over it.
        start_ = flight.pose().position;
        phase(0, now);
    }
    switch (kind_) {
        case Kind::Checkpoint: return checkpoints(eyes, flight, *env);
        case Kind::Follow: return follow(eyes, flight, *env, now);
        case Kind::Combat: return combat(eyes, flight, hands, *env, now);
        case Kind::Cargo: return cargo(eyes, flight, hands, *env, now);
        case Kind::Fire: return fire(eyes, flight, hands, *env, now);
        case Kind::Plain:
        case Kind::None: break;
    }
    doing_ = "to the pad";
    return land_on(eyes, flight, *env, 10);
}

// Over the pad, still, then straight down onto it.
Stick MissionPilot::land_on(Eyes& eyes, Flight& flight, GameObject& env, float clearance) {
    GameObject* pad = env.find_child("FinishPad");
    if (!pad) return {};
    const Vec3 p = at(pad);
    const Pose& pose = flight.pose();
    Leg leg;
    leg.to = Vec3(p.x, p.y + 7, p.z);
    leg.clearance = clearance;
    const float off = flat_distance(pose.position, p);
    // Starts the descent from 3 to 11 m above the pad, when centred and nearly still. Below 4 m
    // the looser test on the next line takes over, so that sinking out of this band or drifting a
    // little does not send the helicopter back up.
    const bool over = off < 1.5f && horizontal(pose.velocity) < 1.2f && std::abs(pose.position.y - leg.to.y) < 4;
    if (over || (off < 3 && pose.position.y < p.y + 4)) {
        // Half a metre under the pad, so hold_height still asks for some sink at touchdown instead
        // of levelling off just above it.
        leg.to.y = p.y - 0.5f;
        leg.max_sink = pose.position.y - p.y > 3 ? 2.0f : 1.0f;
        // With the clearance left at 10, fly would insist on climbing whenever the helicopter is
        // less than 6 m above the floor, and the landing could not be completed.
        leg.clearance = 0;
        doing_ = "landing on the pad";
    } else {
        doing_ = "to the pad";
    }
    // An empty stick releases every control and lets the helicopter rest on the pad.
    if (standing_on(pose, p)) return {};
    return flight.fly(leg, eyes);
}

Stick MissionPilot::checkpoints(Eyes& eyes, Flight& flight, GameObject& env) {
    std::vector<GameObject*> rings = children_tagged(env, "CheckPoint");
    // No ring left means the route is done.
    if (rings.empty()) return land_on(eyes, flight, env, 8);
    // The ring shown next: the route shows them in order.
    GameObject* ring = rings.front();
    const Vec3 r = at(ring);
    Leg leg;
    leg.to = Vec3(r.x, r.y - 2.0f, r.z);  // the body, 2 m above the skids, through the middle
    // Passing through without a stop keeps the speed up to the ring; otherwise fly would slow down
    // as the distance shrinks.
    leg.stop = false;
    leg.speed = 11;
    leg.clearance = 0;
    doing_ = "to " + ring->name();
    return flight.fly(leg, eyes);
}

Stick MissionPilot::follow(Eyes& eyes, Flight& flight, GameObject& env, double now) {
    // The helicopter to follow is taken to be the environment's first child.
    GameObject* ai = env.child_count() ? env.child(0) : nullptr;
    if (!ai) return land_on(eyes, flight, env, 8);
    watch(*ai, now);
    const Pose& pose = flight.pose();
    const Vec3 a = at(ai);
    if (!moved_) {
        // Up into the column over the marker that sends it off.
        doing_ = "taking off";
        Leg leg;
        leg.to = Vec3(start_.x, start_.y + 22, start_.z);
        leg.clearance = 0;
        return flight.fly(leg, eyes);
    }
    const float speed = horizontal(target_velocity());
    if (speed < 0.3f) {
        if (still_since_ < 0) still_since_ = now;
    } else {
        still_since_ = -1;
    }
    // Arrived means still for more than 1.5 s and over 100 m from where it was first seen, so a
    // pause near the start does not send us to the pad.
    if (still_since_ >= 0 && now - still_since_ > 1.5 && flat_distance(a, first_seen_) > 100) {
        return land_on(eyes, flight, env, 6);
    }
    // Its own track, a few seconds behind it, is clear of the city.
    const double distance = glm::length(a - pose.position);
    // The farther behind, the fresher the point flown to: at 90 m it is the place the leader held
    // 2.5 s ago, beyond 110 m only 1 s ago. Close up, 4 s keeps a gap; a leader at 15 m/s is then
    // 60 m past that point.
    const double lag = distance > 110 ? 1.0 : distance > 70 ? 2.5 : 4.0;
    // Until the track is as old as the lag, its oldest point serves.
    Vec3 crumb = seen_.front().p;
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
        if (now - it->t >= lag) {
            crumb = it->p;
            break;
        }
    Leg leg;
    leg.to = crumb;
    leg.speed = 16;
    leg.clearance = 5;
    doing_ = "following";
    return flight.fly(leg, eyes);
}

Stick MissionPilot::combat(Eyes& eyes, Flight& flight, Hands& hands, GameObject& env, double now) {
    GameObject* ai = env.child_count() ? env.child(0) : nullptr;
    if (!ai) return {};
    watch(*ai, now);
    const Pose& pose = flight.pose();
    const Vec3 a = at(ai);
    const Vec3 va = target_velocity();
    Leg leg;
    leg.clearance = 0;
    // 2.9 + 2.48 = 5.38 m above the target's own position, which puts the missile's start level
    // with its body.
    leg.to = Vec3(start_.x, a.y + ai_body + missile_drop, start_.z);
    // Much too far to reach with a missile: closer, along the way to it.
    const float far = flat_distance(a, start_);
    // Measured from the start, not from the helicopter, so closing in does not flip the choice
    // back. With the target 200 m away the station moves 110 m along the line, 90 m short of it.
    if (far > 150) {
        const Vec3 dir = (a - start_) / far;
        leg.to = Vec3(a.x - dir.x * 90, leg.to.y, a.z - dir.z * 90);
        leg.clearance = 8;
    }
    if (!moved_) leg.to.y = std::max(leg.to.y, start_.y + 12);

    // Where a missile fired now meets it: it waits half a second, then flies.
    GameObject* spot = eyes.helicopter() ? eyes.helicopter()->find_child("MissileSpot") : nullptr;
    const Vec3 p0 = spot ? at(spot) : pose.position - Vec3(0, missile_drop, 0);
    const Vec3 body = a + Vec3(0, ai_body, 0);
    float tau = glm::length(body - p0) / missile_speed;
    Vec3 meet = body;
    // The meeting point depends on the flight time and the flight time on the meeting point, so
    // the two are refined in turn. A target 100 m off crossing at 10 m/s first gives 0.5 s and a
    // 10 m lead; the next round changes the lead by only about 3 cm.
    for (int k = 0; k < 4; ++k) {
        meet = body + va * (missile_wait + tau);
        tau = glm::length(meet - p0) / missile_speed;
    }
    leg.heading = Flight::bearing(p0, meet);
    // The turn since the last frame, wrapped so that crossing 180 degrees does not look like a
    // full circle. It lets turn_to keep pace with a crossing target instead of trailing it.
    // Without an earlier aim the rate stays 0.
    if (aim_at_ >= 0 && now > aim_at_) leg.heading_rate = Flight::wrap(*leg.heading - aim_) / static_cast<float>(now - aim_at_);
    aim_ = *leg.heading;
    aim_at_ = now;
    leg.stop = true;
    Stick s = flight.fly(leg, eyes);

    // Fire when the missile's straight line passes through it.
    const Vec3 f = spot ? spot->transform().forward() : pose.forward;
    // Seen from the target: r0 is where the missile is when its wait ends, w how it moves from
    // then on.
    const Vec3 r0 = p0 - body - va * missile_wait;
    const Vec3 w = f * missile_speed - va;
    // The moment of closest approach. Clamped at 0, because a missile flying away from the target
    // is nearest at its start.
    const float t = std::max(0.0f, -glm::dot(r0, w) / std::max(1e-3f, glm::dot(w, w)));
    const Vec3 miss = r0 + w * t;
    // Uses the way the missile spot really points, not the heading asked for, so nothing is fired
    // while the nose is still swinging round. 1.2 s of flight is about 240 m.
    const bool aimed = std::abs(miss.y) < 2.0f && horizontal(miss) < 3.5f && t < 1.2f;
    doing_ = moved_ ? "lining up" : "climbing";
    if (aimed && moved_ && now - last_shot_ > shot_every && horizontal(pose.velocity) < 3) {
        // Nothing in the way: the first thing along the line is the AI helicopter.
        const Vec3 d = meet - p0;
        const float length = glm::length(d);
        std::uint32_t mask = Layers::default_raycast_mask;
        // Missiles already in the air must not count as something in the way. An index below 0
        // means there is no such layer, and shifting by it would be undefined.
        if (int missile = eyes.engine().layers().index("Missile"); missile >= 0) mask &= ~(1u << missile);
        auto hit = physics_world(eyes.engine()).raycast(p0, d / length, length, mask, false);
        // Hitting nothing counts as clear: the ray stops at the meeting point, which a moving
        // target has not reached yet.
        const bool clear = !hit || !hit->collider || hit->collider->game_object().compare_tag("AICopter") ||
                           hit->collider->game_object().is_descendant_of(*ai);
        // The shot timer restarts only when the click goes through, so a button that could not be
        // pressed is tried again next frame.
        if (clear && hands.click(fire_button)) {
            last_shot_ = now;
            doing_ = "firing";
        }
    }
    return s;
}

Stick MissionPilot::cargo(Eyes& eyes, Flight& flight, Hands& hands, GameObject& env, double now) {
    // In flying order, starting at 0 as step sets it; to_pad is handled by the default branch
    // below.
    enum { to_crate, lowering, lifting, carrying, settling, dropped, to_pad };
    const Pose& pose = flight.pose();
    GameObject* heli = eyes.helicopter();
    GameObject* hook = heli ? heli->find_child("Rope(Clone)/Hook") : nullptr;
    GameObject* zone = env.find_child("DropZone");
    // The nearest crate is chosen once and kept. Its resting place is stored because the crate
    // moves later, and the pickup heights and the test for hanging are measured from where it lay.
    if (!target_) {
        float best = std::numeric_limits<float>::max();
        for (GameObject* c : children_tagged(env, "PickUp"))
            if (float d = flat_distance(at(c), pose.position); d < best) {
                best = d;
                target_ = c;
            }
        if (!target_) return land_on(eyes, flight, env, 8);
        target_rest_ = at(target_.get());
    }
    const Vec3 c = at(target_.get());
    const Vec3 z = at(zone);
    // Off the ground under the helicopter: the hook has it, whatever it was doing.
    const bool hanging = c.y > target_rest_.y + 0.4f && flat_distance(c, pose.position) < 4;
    // Only the pickup phases can jump ahead, so a crate still hanging in a later phase does not
    // restart the carrying.
    if ((phase_ == to_crate || phase_ == lowering || phase_ == lifting) && hanging) phase(carrying, now);
    Leg leg;
    switch (phase_) {
        case to_crate: {
            doing_ = "to the crate";
            leg.to = Vec3(c.x, target_rest_.y + rope_ + 4, c.z);
            leg.clearance = 14;
            leg.speed = 10;
            const Vec3 k = hook ? at(hook) : pose.position;
            // The hook is checked as well as the helicopter, so a swinging rope has to settle
            // before the descent begins.
            const bool still = flat_distance(pose.position, c) < 0.8f && horizontal(pose.velocity) < 0.5f &&
                               flat_distance(k, c) < 1.0f && std::abs(pose.position.y - leg.to.y) < 1.0f;
            if (still) {
                // Measured while everything hangs still; the heights in the later phases build on
                // this length.
                if (hook) rope_ = pose.position.y - at(hook).y;
                phase(lowering, now);
            }
            break;
        }
        case lowering:
            doing_ = "lowering the hook";
            // Brings the hook 0.6 m below the crate's resting position. With a 5 m rope and the
            // crate at height 0, the helicopter aims for 4.4 m and starts lifting at 4.55 m, or
            // after 8 s if it cannot get that low.
            leg.to = Vec3(c.x, target_rest_.y + rope_ - 0.6f, c.z);
            leg.clearance = 0;
            leg.max_sink = 0.7f;
            if (pose.position.y <= leg.to.y + 0.15f || now - phase_at_ > 8) phase(lifting, now);
            break;
        case lifting:
            doing_ = "lifting";
            leg.to = Vec3(c.x, target_rest_.y + rope_ + 4, c.z);
            leg.clearance = 0;
            leg.speed = 3;
            // A caught crate would have risen past 0.4 m and switched to carrying well before this
            // height.
            if (pose.position.y > target_rest_.y + rope_ + 2.5f) {
                // Not caught: over it again and down once more.
                ++tries_;
                phase(to_crate, now);
            }
            break;
        case carrying: {
            doing_ = "carrying the crate";
            leg.to = Vec3(z.x, z.y + rope_ + 8, z.z);
            // Clearance is counted from the helicopter, and the crate hangs a rope's length lower:
            // a 5 m rope gives 15 m, leaving the load about 10 m.
            leg.clearance = rope_ + 10;
            leg.speed = 8;
            if (flat_distance(pose.position, z) < 1.5f && horizontal(pose.velocity) < 0.8f) phase(settling, now);
            break;
        }
        case settling: {
            doing_ = "over the drop zone";
            leg.to = Vec3(z.x, z.y + rope_ + 3.5f, z.z);
            leg.clearance = 0;
            leg.max_sink = 1;
            const bool calm = flat_distance(c, z) < 2.0f && flat_distance(pose.position, z) < 1.5f &&
                              std::abs(pose.position.y - leg.to.y) < 1.0f && horizontal(pose.velocity) < 0.5f;
            if (calm && mark_ < 0) mark_ = now;
            // One unsteady frame restarts the 0.8 s wait, so a crate merely swinging through the
            // zone is not let go.
            if (!calm) mark_ = -1;
            // The phase moves on only if the button took the click; otherwise it is tried again
            // while things stay calm.
            if (mark_ >= 0 && now - mark_ > 0.8 && hands.click(drop_button)) phase(dropped, now);
            break;
        }
        case dropped:
            doing_ = "crate dropped";
            leg.to = Vec3(z.x, z.y + rope_ + 6, z.z);
            leg.clearance = 0;
            if (now - phase_at_ > 3) phase(to_pad, now);
            break;
        default:
            return land_on(eyes, flight, env, 10);
    }
    return flight.fly(leg, eyes);
}

Stick MissionPilot::fire(Eyes& eyes, Flight& flight, Hands& hands, GameObject& env, double now) {
    const Pose& pose = flight.pose();
    std::vector<GameObject*> fires = children_tagged(env, "Fire");
    if (fires.empty()) return {};
    // Keeps to one fire until it is gone, even if another comes nearer, so the approach is not
    // planned anew every frame.
    if (!target_ || target_->destroy_pending() || !target_->active_in_hierarchy()) {
        float best = std::numeric_limits<float>::max();
        for (GameObject* f : fires)
            if (float d = flat_distance(at(f), pose.position); d < best) {
                best = d;
                target_ = f;
            }
        tries_ = 0;
        phase(0, now);
        // Come at it the way it lies from here, or the nearest way round that is clear.
        const Vec3 f = at(target_.get());
        const float hover = f.y + fire_hover;
        const float reach = spray_reach(hover + spray_up - (f.y + fire_aim));
        const float from_here = Flight::bearing(pose.position, f);
        approach_heading_ = from_here;
        for (int k = 0; k < 24; ++k) {
            // Tries 0, then 15 degrees to either side, then 30 and so on: 0, +15, -15, +30, up to
            // +180. The first clear heading is thus the one closest to the direct way.
            const float h = from_here + static_cast<float>((k + 1) / 2) * 15.0f * (k % 2 ? 1.0f : -1.0f);
            const float rad = glm::radians(h);
            const Vec3 dir(std::sin(rad), 0, std::cos(rad));
            const Vec3 spot = f - dir * reach;
            // For a fire at height 0 the hover is 7 m: the ground under the spot must lie between
            // -4 and 2 m, and nothing between spot and fire may reach 4.5 m. If no heading passes,
            // the direct one stays.
            if (eyes.ground_at(spot.x, spot.z) < hover - 5 && eyes.highest_along(spot, f, 2) < hover - 2.5f &&
                eyes.ground_at(spot.x, spot.z) > f.y - 4) {
                approach_heading_ = h;
                break;
            }
        }
    }
    const Vec3 f = at(target_.get());
    const float hover = f.y + fire_hover;
    // Worked out again from the height flown now, since the spray carries farther from higher up:
    // 2 m above the hover it reaches about 9.7 m instead of 7.9, and the spot moves back to match.
    const float reach = spray_reach(pose.position.y + spray_up - (f.y + fire_aim));
    const float rad = glm::radians(approach_heading_);
    const Vec3 dir(std::sin(rad), 0, std::cos(rad));
    const Vec3 spot = f - dir * reach;
    Leg leg;
    leg.to = Vec3(spot.x, hover, spot.z);
    leg.heading = approach_heading_;
    leg.speed = 9;
    leg.clearance = 8;
    const bool there = flat_distance(pose.position, spot) < 2.5f &&
                       std::abs(Flight::wrap(approach_heading_ - pose.yaw)) < 12 && std::abs(pose.position.y - hover) < 2;
    // This routine does not lift the finger again, so the water keeps running on the way to the
    // next fire.
    if (there && !hands.holding(water_button)) hands.hold(water_button, true);
    doing_ = there ? "spraying " + target_->name() : "to " + target_->name();
    // Too long over one: try it from another side.
    if (there && mark_ < 0) mark_ = now;
    // Counted from the first arrival at the spot, and drifting off it does not stop the clock.
    // After the quarter turn it starts again on the next arrival. The heading may pass 360, which
    // wrap, sine and cosine all take.
    if (mark_ >= 0 && now - mark_ > 14) {
        approach_heading_ += 90;
        mark_ = -1;
    }
    return flight.fly(leg, eyes);
}

}  // namespace sky::autopilot
