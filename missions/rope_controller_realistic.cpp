#include "missions/rope_controller_realistic.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "missions/attachment.h"
#include "missions/rope_ground.h"
#include "missions/rope_line.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(RopeControllerRealistic)

const RopeControllerRealistic::RopeSection RopeControllerRealistic::RopeSection::zero{};

namespace {

constexpr Vec3 gravity{0.0f, -9.81f, 0.0f};

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Shortest text that reads back as the same float: 6, 6.6, 6.5999994.
std::string number_text(float v) {
    char buf[32];
#ifdef __EMSCRIPTEN__
    // Emscripten 3.1.6's library has no to_chars for floats: the fewest digits that read back.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
#else
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("nan");
#endif
}

}  // namespace

void RopeControllerRealistic::declare(TypeBuilder<RopeControllerRealistic>& t) {
    SKY_FIELD(t, whatTheRopeIsConnectedTo);
    SKY_FIELD(t, whatIsHangingFromTheRope);
    SKY_FIELD(t, lineRenderer);
    SKY_FIELD(t, allRopeSections);
    SKY_FIELD(t, ropeSectionLength);
    SKY_FIELD(t, kRope);
    SKY_FIELD(t, dRope);
    SKY_FIELD(t, aRope);
    SKY_FIELD(t, mRopeSection);
}

void RopeControllerRealistic::start() {
    // A renderer on this object replaces one set in content; without one, the content value stays.
    if (auto* own = game_object().get_component<LineRenderer>()) lineRenderer = own;
    if (!lineRenderer) Log::error("RopeControllerRealistic on '" + game_object().path() + "': no line renderer to draw with");
    if (!settings_usable()) return;
    if (!whatTheRopeIsConnectedTo) {
        Log::error("RopeControllerRealistic on '" + game_object().path() + "': whatTheRopeIsConnectedTo is not set");
        return;
    }
    hang_straight(whatTheRopeIsConnectedTo->transform().position());
    // The hanging object goes to the rope's end before the first physics step, so it never
    // takes part in one wherever its template left it (under the helicopter's belly).
    hang_at(whatIsHangingFromTheRope.get(), allRopeSections.front().pos, allRopeSections[1].pos);
}

// Section 0 lowest, the last one at the top, every segment at rest length, nothing moving.
void RopeControllerRealistic::hang_straight(const Vec3& top) {
    allRopeSections.clear();
    // Counts down so that the lowest point is added first: with 1 m segments and the top at y =
    // 50, section 0 lands at 44 and section 6 at 50.
    for (int i = section_count - 1; i >= 0; --i)
        allRopeSections.emplace_back(top - Vec3(0, ropeSectionLength * static_cast<float>(i), 0));
}

bool RopeControllerRealistic::settings_usable() {
    // Length and mass must be above 0 because the stretch limits and the accelerations divide by
    // them. Checked again on each step, since these public fields can change after start;
    // reported_ keeps the log to one message.
    bool ok = std::isfinite(ropeSectionLength) && ropeSectionLength > 0 && std::isfinite(mRopeSection) &&
              mRopeSection > 0 && std::isfinite(kRope) && std::isfinite(dRope) && std::isfinite(aRope);
    if (!ok && !reported_) {
        reported_ = true;
        Log::error("RopeControllerRealistic on '" + game_object().path() +
                   "': ropeSectionLength and mRopeSection must be above 0 and every constant finite; the rope stays still");
    }
    return ok;
}

void RopeControllerRealistic::fixed_update() {
    if (allRopeSections.empty()) return;
    simulate(engine().time().fixed_delta_time());
    // The kinematic hook goes where this step left the rope's end before the physics step, so
    // the step turns exactly one step's move into its velocity and the hinged load's physics
    // never depends on how many frames are drawn between steps.
    hang_hook();
}

void RopeControllerRealistic::hang_hook() {
    const Vec3& end = allRopeSections.front().pos;
    const Vec3 toward = allRopeSections.size() > 1 ? allRopeSections[1].pos : end;
    if (!load_) {
        hang_at(whatIsHangingFromTheRope.get(), end, toward);
        return;
    }
    // With a load hinged to it, every turn of the hook swings the load round the hinge. A rope
    // only pulls its hook up: a hook resting over its load, or under a slack rope (shorter than
    // its rest length, or bending away below the hook), stays upright; turned along a rope that
    // lies on the ground, it would swing the load round over itself. And it turns no faster than
    // a hook on a rope does, so a rope going taut or slack never kicks the load.
    const bool slack = toward.y <= end.y || glm::length(toward - end) < ropeSectionLength;
    hang_at(whatIsHangingFromTheRope.get(), end, hook_resting_ || slack ? end + vec3_up : toward,
            loaded_hook_turn_rate * engine().time().fixed_delta_time());
}

void RopeControllerRealistic::simulate(float dt) {
    if (allRopeSections.empty() || !settings_usable()) return;
    const std::size_t n = allRopeSections.size();
    if (whatTheRopeIsConnectedTo) allRopeSections.back().pos = whatTheRopeIsConnectedTo->transform().position();
    load_mass_ = 0;
    if (whatIsHangingFromTheRope)
        if (auto* body = whatIsHangingFromTheRope->get_component<Rigidbody>()) load_mass_ = body->mass();

    accelerations(allRopeSections, accel_);
    predicted_ = allRopeSections;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        predicted_[i].vel = allRopeSections[i].vel + accel_[i] * dt;
        predicted_[i].pos = allRopeSections[i].pos + allRopeSections[i].vel * dt;
    }
    accelerations(predicted_, accel_predicted_);
    corrected_ = allRopeSections;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const RopeSection& s = allRopeSections[i];
        corrected_[i].vel = s.vel + (accel_[i] + accel_predicted_[i]) * 0.5f * dt;
        corrected_[i].pos = s.pos + (s.vel + predicted_[i].vel) * 0.5f * dt;
    }
    allRopeSections.swap(corrected_);
    apply_stretch_limits();
    apply_stretch_limits();

    for (const RopeSection& s : allRopeSections) {
        if (finite(s.pos) && finite(s.vel)) continue;
        // Only a broken top point can get here; start again from where the top is now.
        Vec3 top = allRopeSections.back().pos;
        Log::error("RopeControllerRealistic on '" + game_object().path() + "': the rope left finite space; hung again");
        hang_straight(finite(top) ? top : transform().position());
        break;
    }
    rest_on_ground();
}

void RopeControllerRealistic::rest_on_ground() {
    constexpr float probe_lift = 1;          // a section sinks far less than this in one step
    constexpr float section_clearance = 0.1f;  // the rope's own thickness
    const GameObject* own = &game_object();
    while (own->parent()) own = own->parent();
    const GameObject* hook = whatIsHangingFromTheRope.get();
    GameObject* load = nullptr;
    if (hook)
        if (const auto* attachment = hook->get_component<Attachment>()) load = attachment->AttachedBody.get();
    // Only with a load: an empty hook hangs where it will, as it always has. Resting on the
    // ground under a helicopter that stands there, it would be inside the skids.
    hook_resting_ = false;
    if (!load) {
        load_.reset();
        return;
    }
    if (load_.get() != load) {
        // How far the load reaches below the hook where it was caught: the hinge holds it so,
        // and once it rests on the ground it must not be pressed into it to get any closer.
        load_.reset(load);
        const float at = hook->transform().position().y;
        load_depth_ = std::max(depth_below(*hook, at), depth_below(*load, at));
    }
    for (std::size_t i = 0; i + 1 < allRopeSections.size(); ++i) {
        RopeSection& s = allRopeSections[i];
        const float clearance = i == 0 ? std::max(section_clearance, load_depth_) : section_clearance;
        const auto ground = ground_height_under(engine(), s.pos, probe_lift + clearance, own, load);
        if (!ground || s.pos.y >= *ground + clearance) continue;
        s.pos.y = *ground + clearance;
        s.vel.y = std::max(s.vel.y, 0.0f);
        if (i == 0) hook_resting_ = true;
    }
}

void RopeControllerRealistic::accelerations(const std::vector<RopeSection>& sections, std::vector<Vec3>& out) {
    const std::size_t n = sections.size();
    const float L = ropeSectionLength;
    springs_.resize(n > 0 ? n - 1 : 0);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Vec3 d = sections[i + 1].pos - sections[i].pos;
        float len = glm::length(d);
        if (len < 1e-6f) {
            springs_[i] = Vec3(0);  // no direction to pull along
            continue;
        }
        Vec3 u = d / len;
        float damping = dRope * glm::dot(sections[i + 1].vel - sections[i].vel, d) / len;
        springs_[i] = u * (kRope * (len - L) + damping);
    }
    out.resize(n);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Vec3 spring = springs_[i] - (i > 0 ? springs_[i - 1] : RopeSection::zero.pos);
        const Vec3& v = sections[i].vel;
        Vec3 air = aRope * glm::length(v) * v;  // |v|^2 along v
        float m = mRopeSection + (i == 0 ? load_mass_ : 0.0f);
        out[i] = (spring + m * gravity - air) / m;
    }
    if (n > 0) out[n - 1] = Vec3(0);
}

void RopeControllerRealistic::apply_stretch_limits() {
    const float L = ropeSectionLength;
    for (std::size_t k = allRopeSections.size(); k-- > 1;) {
        // A rope bunching up over a load never pushes the hook away: that would throw the load.
        const bool keep_apart = k > 1 || !load_;
        Vec3& lower = allRopeSections[k - 1].pos;
        const Vec3& upper = allRopeSections[k].pos;
        Vec3 d = upper - lower;
        float len = glm::length(d);
        if (len < 1e-6f) {
            lower = upper - Vec3(0, stretch_min * L, 0);  // on top of each other: push it straight down
        } else if (len / L > stretch_max) {
            lower += d / len * (len - stretch_max * L);
        } else if (len / L < stretch_min && keep_apart) {
            lower -= d / len * (stretch_min * L - len);
        }
    }
}

float RopeControllerRealistic::wanted_length() const {
    // Without this, size() - 1 would wrap round to a huge number. Seven sections of 1 m give 6 m.
    if (allRopeSections.empty()) return 0;
    return static_cast<float>(allRopeSections.size() - 1) * ropeSectionLength;
}

float RopeControllerRealistic::actual_length() const {
    float sum = 0;
    for (std::size_t i = 0; i + 1 < allRopeSections.size(); ++i)
        sum += glm::length(allRopeSections[i + 1].pos - allRopeSections[i].pos);
    return sum;
}

void RopeControllerRealistic::update() {
    if (allRopeSections.empty()) return;
    draw_rope(lineRenderer.get(), allRopeSections);
    if (Log::debug_wanted())
        Log::debug("Wanted: " + number_text(wanted_length()) + " Actual: " + number_text(actual_length()));
}

}  // namespace sky::missions
