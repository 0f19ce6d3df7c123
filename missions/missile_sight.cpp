/*
 * Turns a spot toward the place where a missile fired now would meet a tagged helicopter, and
 * judges whether it points there. Each unpaused frame late_update picks a target, estimates its
 * velocity from how far its aim point moved since the last frame, solves for the meeting time,
 * turns the spot by a limited step and only then decides the lock. The estimate's fields belong
 * together and restart when the target changes. awake has to store the rest pose before the first
 * turn overwrites it.
 */
#include "missions/missile_sight.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "hub/game_hub.h"
#include "hub/mission_table.h"
#include "missions/missile_shoot.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(MissileSight)

void MissileSight::declare(TypeBuilder<MissileSight>& t) {
    SKY_FIELD(t, ConeAngle);
    SKY_FIELD(t, Range);
    SKY_FIELD(t, GimbalLimit);
    SKY_FIELD(t, SlewRate);
    SKY_FIELD(t, LockAngle);
    SKY_FIELD(t, ToneInterval);
    SKY_FIELD(t, Tone);
    SKY_FIELD(t, Tracking);
    SKY_FIELD(t, Locked);
    SKY_FIELD(t, LeadPoint);
    SKY_FIELD(t, LockedFor);
}

// Squaring both sides of the equation below gives a quadratic in t. For a still target 300 m off,
// a delay of 0.5 s and a speed of 200 m/s, a is -40000, b is 40000 and c is 80000. The roots are
// -1 and 2, and 2 s is returned: the delay plus 1.5 s of flight.
std::optional<float> intercept_time(Vec3 offset, Vec3 velocity, float delay, float speed) {
    // |offset + velocity t| = speed (t - delay), for the first t after the delay.
    const float a = glm::dot(velocity, velocity) - speed * speed;
    const float b = 2 * glm::dot(offset, velocity) + 2 * speed * speed * delay;
    const float c = glm::dot(offset, offset) - speed * speed * delay * delay;
    float t = -1;
    // At equal speeds the square term vanishes and the root formula would divide by nearly zero,
    // so the linear equation is solved instead.
    if (std::abs(a) < 1e-6f) {
        if (std::abs(b) > 1e-6f) t = -c / b;
    } else {
        const float disc = b * b - 4 * a * c;
        if (disc < 0) return std::nullopt;
        const float root = std::sqrt(disc);
        const float t1 = (-b - root) / (2 * a), t2 = (-b + root) / (2 * a);
        const float lo = std::min(t1, t2), hi = std::max(t1, t2);
        // Squaring also lets in times before the delay ends, so the earlier root counts only when
        // it lies past the delay.
        t = lo > delay ? lo : hi;
    }
    if (!(t > delay)) return std::nullopt;
    return t;
}

namespace {
float angle_between(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return 180;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}
bool in_combat() {
    const auto* hub = hub::GameHub::current;
    return hub && hub::GameHub::mission_continue && hub::mission_facts(hub->mission_no).kind == hub::MissionKind::Combat;
}
// Where to aim on an AI helicopter: the middle of its biggest box (the hull), not its origin,
// which sits at its skids.
Vec3 aim_point(const GameObject& target) {
    Vec3 best = target.transform().position();
    float volume = 0;
    for (std::size_t i = 0; i < target.child_count(); ++i) {
        const GameObject* part = target.child(i);
        const auto* box = part->compare_tag("AICopter") ? part->get_component<BoxCollider>() : nullptr;
        if (!box) continue;
        const Vec3 size = box->size() * part->transform().lossy_scale();
        if (const float v = std::abs(size.x * size.y * size.z); v > volume) {
            volume = v;
            best = part->transform().transform_point(box->center());
        }
    }
    return best;
}

}  // namespace

void MissileSight::awake() { rest_local_ = transform().local_rotation(); }

GameObject* MissileSight::find_target(const Vec3& from, const Vec3& nose) const {
    GameObject* best = nullptr;
    // Starting from Range makes the distance comparison below the range check as well.
    float best_distance = Range;
    for (GameObject* o : engine().scene().find_all_with_tag("AICopter")) {
        // An AI helicopter is tagged on its parts too: the outermost tagged object is the one.
        if (o->parent() && o->parent()->compare_tag("AICopter")) continue;
        const Vec3 to = o->transform().position() - from;
        const float d = glm::length(to);
        if (d <= best_distance && angle_between(nose, to) <= ConeAngle) best = o, best_distance = d;
    }
    return best;
}

void MissileSight::slew_toward(const Quat& wanted, float dt) {
    const Quat now = transform().rotation();
    const float angle = quat_angle_between(now, wanted);
    const float step = SlewRate * dt;
    // At 120 degrees a second a frame of 0.05 s allows 6 degrees, so a gap of 24 is closed by a
    // quarter. The last step lands exactly, and a tiny angle never becomes a divisor.
    if (angle <= step || angle < 1e-3f) transform().set_rotation(wanted);
    else transform().set_rotation(glm::slerp(now, wanted, step / angle));
}

void MissileSight::late_update() {
    const float dt = engine().time().delta_time();
    if (dt <= 0) return;  // paused: everything holds
    const GameObject* heli = game_object().parent();
    const Quat rest = heli ? heli->transform().rotation() * rest_local_ : rest_local_;
    const Vec3 from = transform().position();
    // The cone looks along the heading, level: a nose tipped down to fly on still looks ahead.
    Vec3 nose = heli ? heli->transform().forward() : transform().forward();
    nose.y = 0;
    if (glm::length(nose) < 1e-3f) nose = rest * vec3_forward;

    GameObject* target = in_combat() ? find_target(from, nose) : nullptr;
    // Without this restart, the jump from one helicopter to another would be read as speed.
    if (target != target_.get()) {
        target_ = target;
        have_last_ = false;
        target_velocity_ = Vec3(0, 0, 0);
    }
    Tracking = false;
    if (target) {
        const Vec3 p = aim_point(*target);
        if (have_last_) {
            const Vec3 measured = (p - target_last_) / dt;
            // Eases toward the new measurement to damp jitter: a frame of 0.03 s takes a fifth of
            // the difference. The cap at 1 keeps a long frame from overshooting.
            target_velocity_ += (measured - target_velocity_) * std::min(1.0f, dt / 0.15f);
        }
        target_last_ = p;
        have_last_ = true;
        if (auto t = intercept_time(p - from, target_velocity_, MissileShoot::launch_delay, MissileShoot::speed)) {
            const Vec3 lead = p + target_velocity_ * *t;
            // The limit is measured from the rest direction, not from the levelled heading the
            // cone uses, so a target inside the cone can still go untracked.
            if (angle_between(rest * vec3_forward, lead - from) <= GimbalLimit) {
                Tracking = true;
                LeadPoint = lead;
            }
        }
    }

    slew_toward(Tracking ? quat_look_rotation(glm::normalize(LeadPoint - from), rest * vec3_up) : rest, dt);
    const bool was_locked = Locked;
    // Uses the rotation after this frame's turn, so a spot still swinging toward the lead is not
    // locked.
    Locked = Tracking && angle_between(transform().forward(), LeadPoint - from) <= LockAngle;
    LockedFor = Locked ? (was_locked ? LockedFor + dt : 0) : 0;
    tone_wait_ = Locked ? tone_wait_ - dt : 0;
    // A fresh lock sounds at once; a held one sounds again when the wait has run out.
    if (Locked && (!was_locked || tone_wait_ <= 0)) {
        if (Tone) Tone->play();
        tone_wait_ = ToneInterval;
    }
}

}  // namespace sky::missions
