#include "autopilot/screen_pilot.h"

#include <algorithm>
#include <cmath>

#include "autopilot/hands.h"

namespace sky::autopilot {
namespace {

constexpr const char* fire_button = "FireBtn/ShootMissile";
constexpr const char* water_button = "WaterBtn/StartSprayWater";
constexpr const char* drop_button = "DropBtn/DropObject";

// The marker hangs a little over what it marks.
constexpr float marker_lift = 2;
constexpr double speed_window = 0.2;  // seconds of own positions behind the speed
constexpr float slip_chance = 0.03f;  // per control and tenth of a second

float horizontal(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
float flat_distance(Vec3 a, Vec3 b) { return horizontal(a - b); }

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// "7/10" -> 7; none -> -1.
int first_number(const std::string& text) {
    const float n = ScreenView::number_in(text);
    return n < 0 ? -1 : static_cast<int>(n);
}

}  // namespace

ScreenPilot::ScreenPilot(Eyes& eyes, std::uint64_t seed) : eyes_(eyes), view_(eyes), random_(seed * 0x9E3779B97F4A7C15ull + 25) {}

Kind ScreenPilot::kind_of_briefing(const std::string& text) {
    if (has(text, "WATER") || has(text, "fires")) return Kind::Fire;
    if (has(text, " ring")) return Kind::Checkpoint;  // not "bring"
    if (has(text, "crate") || has(text, "Hook") || has(text, "hook")) return Kind::Cargo;
    if (has(text, "FIRE")) return Kind::Combat;
    if (has(text, "Follow") || has(text, "follow") || has(text, "Escort") || has(text, "stay within")) return Kind::Follow;
    return Kind::Plain;
}

void ScreenPilot::forget() {
    seen_.clear();
    late_ = 0;
    track_.clear();
    turns_.clear();
    memory_.reset();
    placed_.reset();
    last_altitude_ = -1;
    height_ = 0;
}

void ScreenPilot::observe(Flight& flight, double now) {
    Seen s;
    s.look = view_.look(now);
    if (!s.look.flying || !s.look.map_seen) {
        seen_.clear();
    late_ = 0;
        track_.clear();
        turns_.clear();
        return;
    }
    // The readout's changes add up to the height; a jump is the ground below changing (a roof,
    // a kerb), not the helicopter.
    if (s.look.altitude_seen) {
        if (last_altitude_ >= 0) {
            const float change = s.look.altitude - last_altitude_;
            if (std::abs(change) < 1.2f) height_ += change;
        } else {
            height_ = s.look.altitude;
        }
        last_altitude_ = s.look.altitude;
    }
    s.pose.position = Vec3(s.look.map_position.x, height_, s.look.map_position.y);
    // Put down somewhere else (the missions list, a new try): the start marker stands straight
    // ahead of where it was put.
    if (!placed_ || (!track_.empty() && flat_distance(track_.back().second, s.pose.position) > 20)) {
        placed_ = s.pose.position;
        placed_yaw_ = s.look.heading;
        placed_at_ = now;
    }
    s.pose.yaw = s.look.heading;
    const float rad = glm::radians(s.look.heading);
    s.pose.forward = Vec3(std::sin(rad), 0, std::cos(rad));
    track_.emplace_back(now, s.pose.position);
    while (track_.size() > 2 && track_[1].first <= now - speed_window) track_.pop_front();
    const double span = now - track_.front().first;
    if (span > 1e-6) s.pose.velocity = (s.pose.position - track_.front().second) / static_cast<float>(span);
    // The arrow turns in steps of a degree or two: the turn rate comes from when the steps came,
    // and between steps the heading moves on at that rate, never past the next step.
    if (turns_.empty() || std::abs(Flight::wrap(s.look.heading - turns_.back().second)) > 0.01f) turns_.emplace_back(now, s.look.heading);
    while (turns_.size() > 2 && turns_[1].first < now - 0.5) turns_.pop_front();
    float rate = 0;
    if (turns_.size() >= 2) {
        const auto& [t1, h1] = turns_.back();
        const auto& [t0, h0] = turns_.front();
        rate = Flight::wrap(h1 - h0) / static_cast<float>(std::max(1e-3, t1 - t0));
        // No step for longer than the last ones took: it has slowed down.
        const double quiet = now - t1;
        if (quiet > 1e-6) rate = std::clamp(rate, -2.5f / static_cast<float>(quiet), 2.5f / static_cast<float>(quiet));
        const float since = std::clamp(rate * static_cast<float>(quiet), -2.0f, 2.0f);
        s.pose.yaw = Flight::wrap(s.look.heading + since);
    }
    s.pose.yaw_rate = rate;
    if (s.look.objective) s.objective = s.pose.position + *s.look.objective;
    seen_.push_back(s);
    while (seen_.size() > 1 && seen_[1].look.t <= now - reaction - 0.3) seen_.pop_front();
    late_ = 0;
    for (std::size_t i = 0; i < seen_.size(); ++i)
        if (seen_[i].look.t <= now - reaction + 1e-9) late_ = i;

    // Acts on what it saw a reaction ago, carried forward the way it was moving.
    const Seen& l = late();
    const float ahead = static_cast<float>(now - l.look.t);
    pose_ = l.pose;
    pose_.position += pose_.velocity * ahead;
    pose_.yaw = Flight::wrap(pose_.yaw + pose_.yaw_rate * ahead);
    const float r = glm::radians(pose_.yaw);
    pose_.forward = Vec3(std::sin(r), 0, std::cos(r));
    flight.take(pose_, now);

    // The objective where it was last seen; a marker that jumped far from there is a new one.
    if (l.objective) memory_ = l.objective;
    else if (memory_ && l.look.edge && l.look.distance >= 0) {
        const float remembered = glm::length(*memory_ - l.pose.position);
        if (std::abs(remembered - l.look.distance) > std::max(8.0f, 0.15f * l.look.distance)) memory_.reset();
    }
}

std::optional<Vec3> ScreenPilot::objective() {
    if (seen_.empty()) return std::nullopt;
    return memory_;
}

Stick ScreenPilot::slip(Stick s, double now) {
    const long long slot = static_cast<long long>(now * 10);
    if (slot != slip_slot_) {
        slip_slot_ = slot;
        slips_ = 0;
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < 7; ++i)
            if (u(random_) < slip_chance) slips_ |= 1u << i;
    }
    bool* controls[] = {&s.up, &s.down, &s.left, &s.right, &s.forward, &s.turn_left, &s.turn_right};
    for (int i = 0; i < 7; ++i)
        if (slips_ & (1u << i)) *controls[i] = !*controls[i];
    if (s.up && s.down) s.down = false;
    if (s.turn_left && s.turn_right) s.turn_right = false;
    if (s.left && s.right) s.right = false;
    return s;
}

bool ScreenPilot::not_answering(double now) const {
    if (!placed_ || seen_.empty() || now - placed_at_ < 8) return false;
    return flat_distance(seen_.back().pose.position, *placed_) < 1 && seen_.back().look.altitude < 0.5f;
}

Stick ScreenPilot::to_marker(Flight& flight) {
    doing_ = "to the start marker";
    if (seen_.empty()) return {};
    // The marker stands straight ahead of where the helicopter was put, a few lengths off.
    const float r = glm::radians(placed_yaw_);
    const Vec3 marker = *placed_ + Vec3(std::sin(r), 0, std::cos(r)) * 25.0f;
    return hover(flight, Vec3(marker.x, ground_below() + 2.0f, marker.z), placed_yaw_);
}

Stick ScreenPilot::go(Flight& flight, Leg leg) {
    leg.clearance = 0;
    return flight.fly(leg, eyes_);
}

Stick ScreenPilot::hover(Flight& flight, Vec3 at, float heading, float max_sink) {
    Stick s;
    // Gentler on the height than in passing: the collective answers slowly.
    const float want_up = std::clamp(0.6f * (at.y - pose_.position.y), -max_sink, 4.0f);
    const float eu = want_up - pose_.velocity.y;
    s.up = hover_held_.up ? eu > 0.1f : eu > 0.5f;
    s.down = !s.up && (hover_held_.down ? -eu > 0.15f : -eu > 0.6f);
    Vec3 d = at - pose_.position;
    d.y = 0;
    const float dist = horizontal(d);
    // The stick back only brakes: a point well behind is reached nose first.
    if (dist > 2 && glm::dot(d, pose_.forward) < -0.5f * dist) heading = Flight::bearing(pose_.position, at);
    flight.turn_to(heading, s);
    const float speed = std::min(5.0f, 0.3f * dist);
    const Vec3 want = dist > 1e-3f ? d * (speed / dist) : Vec3(0, 0, 0);
    Vec3 e = want - pose_.velocity;
    e.y = 0;
    const Vec3 fwd = pose_.forward;
    const Vec3 right(fwd.z, 0, -fwd.x);
    const float ef = glm::dot(e, fwd), er = glm::dot(e, right);
    auto push = [](bool was, float v) { return was ? v > 0.15f : v > 0.6f; };
    s.forward = push(hover_held_.forward, ef);
    s.back = !s.forward && push(hover_held_.back, -ef);
    s.right = push(hover_held_.right, er);
    s.left = !s.right && push(hover_held_.left, -er);
    hover_held_ = s;
    return s;
}

void ScreenPilot::begin(Kind kind, double now) {
    kind_ = kind;
    began_ = now;
    phase_ = 0;
    phase_at_ = now;
    start_ = pose_.position;
    target_track_.clear();
    target_moved_ = false;
    still_since_ = -1;
    worked_.reset();
    reach_ = 8;
    reach_try_ = 0;
    over_since_ = -1;
    memory_.reset();
    landing_ = false;
    settled_heading_.reset();
    pickup_.reset();
}

// Nothing marked in view nor remembered: turn toward the edge arrow, holding the height.
Stick ScreenPilot::search(Flight& flight) {
    doing_ = "looking for the marker";
    Stick s;
    if (seen_.empty()) return s;
    const ScreenLook& l = late().look;
    flight.hold_height(std::max(pose_.position.y, ground_below() + 6), 2, s);
    bool right = true;
    if (l.edge) {
        if (l.edge_head == 2) right = false;
        else if (l.edge_head == 0) right = true;
        else right = l.edge_px.x >= l.window.x * 0.5f - 4;
        if (l.edge_head == 1) s.up = true, s.down = false;
    }
    s.turn_right = right;
    s.turn_left = !right;
    // Still in the air: brake what speed there is.
    Leg hold;
    hold.to = pose_.position;
    hold.heading = pose_.yaw + (right ? 30.0f : -30.0f);
    Stick h = go(flight, hold);
    s.forward = h.forward;
    s.left = h.left;
    s.right = h.right;
    return s;
}

// There, high enough over the ground below on the way.
Stick ScreenPilot::cruise_to(Flight& flight, Vec3 to, float speed, bool stop) {
    Leg leg;
    leg.to = to;
    leg.speed = speed;
    leg.stop = stop;
    const float far = flat_distance(to, pose_.position);
    if (far > 40) leg.to.y = std::max(leg.to.y, ground_below() + 14);
    // Climb before going on when far below.
    if (far > 30 && pose_.position.y < leg.to.y - 12) {
        leg.to = Vec3(pose_.position.x, leg.to.y, pose_.position.z);
        leg.heading = Flight::bearing(pose_.position, to);
        leg.stop = true;
    }
    return go(flight, leg);
}

// Over the pad, still, then down onto it, keeping the heading it came in with.
Stick ScreenPilot::land(Flight& flight, Vec3 marked) {
    const Vec3 pad = marked - Vec3(0, marker_lift, 0);
    const float off = flat_distance(pose_.position, pad);
    const ScreenLook& l = late().look;
    if (off < 3 && l.altitude < 0.3f && horizontal(pose_.velocity) < 0.5f) {
        doing_ = "on the pad";
        return {};
    }
    Leg leg;
    leg.to = Vec3(pad.x, pad.y + 7, pad.z);
    if (off > 15) {
        settled_heading_.reset();
        landing_ = false;
        doing_ = "to the pad";
        if (off > 60) leg.to.y = std::max(leg.to.y, pad.y + 20);
        return cruise_to(flight, leg.to, off > 60 ? 14.0f : 8.0f, true);
    }
    if (!settled_heading_) settled_heading_ = pose_.yaw;
    if (off < 2 && horizontal(pose_.velocity) < 1.2f && std::abs(pose_.position.y - leg.to.y) < 4) landing_ = true;
    if (off > 4) landing_ = false;
    if (!landing_) {
        doing_ = "over the pad";
        return hover(flight, leg.to, *settled_heading_);
    }
    doing_ = "landing on the pad";
    const Vec3 down(pad.x, pose_.position.y - l.altitude - 0.5f, pad.z);
    return hover(flight, down, *settled_heading_, l.altitude > 3 ? 2.0f : 1.0f);
}

Stick ScreenPilot::fly(Flight& flight, Hands& hands, double now) {
    if (seen_.empty()) return {};
    switch (kind_) {
        case Kind::Checkpoint: return checkpoints(flight);
        case Kind::Follow: return follow(flight, now);
        case Kind::Combat: return combat(flight, hands, now);
        case Kind::Cargo: return cargo(flight, hands, now);
        case Kind::Fire: return fire(flight, hands, now);
        case Kind::Plain:
        case Kind::None: break;
    }
    auto pad = objective();
    if (!pad) return search(flight);
    return land(flight, *pad);
}

// Through each ring the marker shows, then onto the pad it shows once the last is passed (the
// counter says how many are done).
Stick ScreenPilot::checkpoints(Flight& flight) {
    auto ring = objective();
    if (!ring) return search(flight);
    const ScreenLook& l = late().look;
    const std::string& value = l.counter_value;
    const auto slash = value.find('/');
    const bool all_passed = slash != std::string::npos && first_number(value) >= 0 &&
                            first_number(value) >= static_cast<int>(ScreenView::number_in(value.substr(slash + 1)));
    // Without a total on the counter: a marker over the ground, not in the air, is the pad.
    const bool pad = all_passed || (slash == std::string::npos && ring->y - marker_lift - ground_below() < 1.5f &&
                                    flat_distance(*ring, pose_.position) < 60 && phase_ > 0);
    if (pad) return land(flight, *ring);
    ++phase_;
    Leg leg;
    // The body, above the skids, through the ring's middle, just under the marker.
    leg.to = *ring - Vec3(0, marker_lift + 2, 0);
    leg.stop = false;
    leg.speed = 11;
    doing_ = "to the ring";
    // Well short of it: not into the ground on the way.
    if (flat_distance(leg.to, pose_.position) > 50) leg.to.y = std::max(leg.to.y, ground_below() + 10);
    return go(flight, leg);
}

// After the marked helicopter along its own track; onto the pad once it has landed (the marker
// then stands still, on the pad).
Stick ScreenPilot::follow(Flight& flight, double now) {
    auto target = objective();
    if (!target) return search(flight);
    if (target_track_.empty()) first_target_ = *target;
    if (target_track_.empty() || now - target_track_.back().first >= 0.1) target_track_.emplace_back(now, *target);
    while (target_track_.size() > 600) target_track_.pop_front();
    if (flat_distance(*target, first_target_) > 3 || std::abs(target->y - first_target_.y) > 3) target_moved_ = true;
    if (!target_moved_) {
        doing_ = "taking off";
        Leg leg;
        leg.to = Vec3(start_.x, start_.y + 22, start_.z);
        return go(flight, leg);
    }
    // Its speed over the last second, from where it was seen.
    Vec3 v(0, 0, 0);
    for (auto it = target_track_.rbegin(); it != target_track_.rend(); ++it)
        if (now - it->first >= 1.0) {
            v = (*target - it->second) / static_cast<float>(now - it->first);
            break;
        }
    if (horizontal(v) < 0.6f && std::abs(v.y) < 0.6f) {
        if (still_since_ < 0) still_since_ = now;
    } else {
        still_since_ = -1;
    }
    if (still_since_ >= 0 && now - still_since_ > 2.0 && flat_distance(*target, first_target_) > 100) phase_ = 1;
    // It has landed: the marker stands on the pad now.
    if (phase_ == 1) return land(flight, *target);
    const float distance = glm::length(*target - pose_.position);
    const double lag = distance > 110 ? 1.0 : distance > 70 ? 2.5 : 4.0;
    Vec3 crumb = target_track_.front().second;
    for (auto it = target_track_.rbegin(); it != target_track_.rend(); ++it)
        if (now - it->first >= lag) {
            crumb = it->second;
            break;
        }
    Leg leg;
    leg.to = crumb - Vec3(0, marker_lift, 0);
    leg.speed = 16;
    leg.to.y = std::max(leg.to.y, ground_below() + 5);
    doing_ = "following";
    return go(flight, leg);
}

// Where it took off, at the marked helicopter's height, turned toward it; FIRE when the sight
// locks.
Stick ScreenPilot::combat(Flight& flight, Hands& hands, double now) {
    const ScreenLook& l = late().look;
    auto target = objective();
    Leg leg;
    leg.to = Vec3(start_.x, start_.y + 40, start_.z);
    if (target) {
        leg.to.y = target->y - marker_lift + 0.5f;
        const float far = flat_distance(*target, start_);
        if (far > 150) {
            const Vec3 dir = (*target - start_) / far;
            leg.to = Vec3(target->x - dir.x * 90, leg.to.y, target->z - dir.z * 90);
        }
        leg.heading = Flight::bearing(pose_.position, *target);
    }
    doing_ = l.locked ? "locked" : "lining up";
    if (l.locked && now - last_shot_ > 0.7 && hands.click(fire_button)) {
        last_shot_ = now;
        doing_ = "firing";
    }
    if (!target && !l.edge) return go(flight, leg);
    if (!target) return search(flight);
    return go(flight, leg);
}

// Over the marked crate and down until the marker moves on to the drop zone (the hook has it);
// over the drop zone, DROP; then onto the pad.
Stick ScreenPilot::cargo(Flight& flight, Hands& hands, double now) {
    enum { to_crate, lowering, carrying, dropped, to_pad };
    auto target = objective();
    const ScreenLook& l = late().look;
    if ((phase_ == to_crate || phase_ == lowering) && worked_ && flat_distance(pose_.position, *worked_) < 10) {
        // The marker moved on from the crate under the helicopter (seen elsewhere, or only the
        // edge arrow showing, much farther off): the hook has it.
        const float near = glm::length(*worked_ - pose_.position);
        const bool moved_on = target ? flat_distance(*target, *worked_) > 12 : l.edge && l.distance > near + 15;
        if (moved_on) {
            pickup_ = worked_;
            phase_ = carrying;
            phase_at_ = now;
            worked_ = target;
            over_since_ = -1;
            settled_heading_.reset();
        }
    }
    if (!target) return search(flight);
    if (!worked_) worked_ = *target;
    Leg leg;
    switch (phase_) {
        case to_crate: {
            doing_ = "to the crate";
            worked_ = *target;
            const Vec3 c = *target - Vec3(0, marker_lift, 0);
            // High enough that the hook under the helicopter clears the crate on the way.
            leg.to = Vec3(c.x, c.y + 13, c.z);
            leg.speed = 8;
            const float off = flat_distance(pose_.position, c);
            // Steady enough to let the hook down; after a long while of not getting steady, less so.
            const float slack = now - phase_at_ > 30 ? 1.5f : 1.0f;
            if (off < 2.0f * slack && horizontal(pose_.velocity) < 1.2f * slack && std::abs(pose_.position.y - leg.to.y) < 2.5f * slack) {
                phase_ = lowering;
                phase_at_ = now;
            }
            if (off > 12) {
                settled_heading_.reset();
                return cruise_to(flight, leg.to, leg.speed, true);
            }
            if (!settled_heading_) settled_heading_ = pose_.yaw;
            return hover(flight, leg.to, *settled_heading_);
        }
        case lowering: {
            doing_ = "lowering the hook";
            const Vec3 c = *worked_ - Vec3(0, marker_lift, 0);
            // With the hook's height on the HUD: down until it sits on the crate; without, by the
            // height over the crate.
            const bool hook_down = l.hook_height >= 0 ? l.hook_height < 0.25f : pose_.position.y - c.y < 2.5f;
            if (!hook_down) over_since_ = -1;
            else if (over_since_ < 0) over_since_ = now;
            const bool sat = hook_down && (l.hook_height < 0 || now - over_since_ > 5);
            if (sat || now - phase_at_ > 25 || flat_distance(pose_.position, c) > 4.0f) {
                over_since_ = -1;
                // Not caught: up, over it again, and down once more.
                phase_ = to_crate;
                ++reach_try_;
            }
            return hover(flight, Vec3(c.x, pose_.position.y - 1, c.z), settled_heading_.value_or(pose_.yaw), 0.9f);
        }
        case carrying: {
            const Vec3 z = *target - Vec3(0, marker_lift, 0);
            const float off = flat_distance(pose_.position, z);
            doing_ = "carrying the crate";
            // Over the zone, low: a crate let go from high bounces and rolls off it. The hook's
            // height says how low, when the HUD shows it.
            leg.to = Vec3(z.x, z.y + (off < 12 ? 9.5f : 12.0f), z.z);
            if (off < 12 && l.hook_height > 0) leg.to.y = pose_.position.y - (l.hook_height - 4.0f);
            leg.speed = 7;
            // The drop zone is wide: well inside it and not rushing is good enough.
            // The crate swings under the helicopter, and the helicopter with it.
            const bool calm = off < 3.0f && horizontal(pose_.velocity) < 2.5f;
            if (calm && over_since_ < 0) over_since_ = now;
            if (!calm) over_since_ = -1;
            if (over_since_ >= 0 && now - over_since_ > 0.5 && l.drop_button && hands.click(drop_button)) {
                phase_ = dropped;
                phase_at_ = now;
                worked_ = z;  // the drop zone, from here on
                dropped_from_ = pose_.position.y;
            }
            if (off > 12) {
                settled_heading_.reset();
                return cruise_to(flight, leg.to, leg.speed, true);
            }
            if (!settled_heading_) settled_heading_ = pose_.yaw;
            return hover(flight, leg.to, *settled_heading_);
        }
        case dropped: {
            // Until the crate comes to rest on the zone the marker stays on the crate; once it
            // does, the marker moves on to the pad. Still on the crate a while later: it missed
            // the zone, and is picked up again.
            // Another crate is not the pad: the pad is away from where the crates lay.
            // A crate that rolls off stays near the zone; the pad is well away from it.
            const bool moved_on = now - phase_at_ > 4 && flat_distance(*target, *worked_) > 30 &&
                                  (!pickup_ || flat_distance(*target, *pickup_) > 15);
            if (!moved_on && now - phase_at_ < 14) {
                doing_ = "crate dropped";
                // Straight up and away from it: a hook left hanging over a crate just let go
                // catches it again.
                return hover(flight, Vec3(pose_.position.x, dropped_from_ + 8, pose_.position.z), pose_.yaw);
            }
            settled_heading_.reset();
            phase_at_ = moved_on ? -1 : now;
            phase_ = moved_on ? to_pad : to_crate;
            worked_.reset();
            if (!moved_on) return hover(flight, pose_.position, pose_.yaw);
            return land(flight, *target);
        }
        default: {
            // Down on what the marker showed and nothing happens: that was a crate, not the
            // pad (the dropped one missed the zone). Up and after it again.
            const bool down = l.altitude < 0.5f;
            if (!down) phase_at_ = -1;
            else if (phase_at_ < 0) phase_at_ = now;
            if (down && now - phase_at_ > 6) {
                phase_ = to_crate;
                phase_at_ = now;
                worked_.reset();
                settled_heading_.reset();
            }
            return land(flight, *target);
        }
    }
}

// Behind the marked fire, facing it, spraying; closer or farther while the count of fires left
// does not drop. A marker that moves on is the next fire.
Stick ScreenPilot::fire(Flight& flight, Hands& hands, double now) {
    auto target = objective();
    if (!target) {
        if (hands.holding(water_button)) hands.hold(water_button, false);
        return search(flight);
    }
    if (!worked_ || flat_distance(*target, *worked_) > 4) {
        worked_ = *target;
        over_since_ = -1;
        reach_try_ = 0;
    }
    const ScreenLook& l = late().look;
    const int left = first_number(l.counter_value);
    if (left >= 0 && left != phase_) {
        phase_ = left;
        over_since_ = -1;
    }
    const Vec3 f = *worked_ - Vec3(0, marker_lift, 0);
    const float reaches[] = {8, 6.5f, 9.5f, 7, 5, 11, 8.5f};
    reach_ = reaches[reach_try_ % 7];
    const float from = Flight::bearing(pose_.position, f);
    const float rad = glm::radians(from);
    const Vec3 dir(std::sin(rad), 0, std::cos(rad));
    const Vec3 spot = f - dir * reach_;
    Leg leg;
    leg.to = Vec3(spot.x, f.y + 7, spot.z);
    leg.heading = from;
    leg.speed = 8;
    const bool there = flat_distance(pose_.position, spot) < 2.5f && std::abs(Flight::wrap(from - pose_.yaw)) < 12 &&
                       std::abs(pose_.position.y - leg.to.y) < 2;
    if (l.water_button) hands.hold(water_button, there);
    doing_ = there ? "spraying" : "to the fire";
    if (there && over_since_ < 0) over_since_ = now;
    if (over_since_ >= 0 && now - over_since_ > 10) {
        ++reach_try_;
        over_since_ = -1;
    }
    if (flat_distance(pose_.position, spot) > 30) return cruise_to(flight, leg.to, 12, true);
    return go(flight, leg);
}

}  // namespace sky::autopilot
