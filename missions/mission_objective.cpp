/*
 * Decides whether a mission's goal is met, opens the end point when it is, and names the object to
 * head for. start() takes a first reading and update() repeats it each frame until it succeeds,
 * after which met_ holds the answer for good. objective_met() and target() each pick the kind of
 * mission from the fields that are set, so the order of their tests decides which field wins.
 */
#include "missions/mission_objective.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "hub/game_hub.h"
#include "missions/attachment.h"
#include "missions/placement.h"
#include "platform/path_mover.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(MissionObjective)

void MissionObjective::declare(TypeBuilder<MissionObjective>& t) {
    SKY_FIELD(t, EndPoint);
    SKY_FIELD(t, Route);
    SKY_FIELD(t, AIHelicopter);
    SKY_FIELD(t, GateOnPathEnd);
    SKY_FIELD(t, Cargo);
    SKY_FIELD(t, DropZone);
    SKY_FIELD(t, DropZoneSize);
    SKY_FIELD(t, Fires);
    SKY_FIELD(t, FaceOnStart);
    SKY_FIELD(t, RingBurst);
}

namespace {
// Slower than this, a crate lying on the pad counts as at rest.
constexpr float rest_speed = 0.3f;

// The length test keeps an empty path from counting as finished, since 0 >= -0.01 would pass. The
// centimetre of slack absorbs rounding: on a 120 m path, 119.99 m is the end.
bool path_done(const GameObject& ai) {
    const auto* mover = ai.get_component<platform::PathMover>();
    return mover && !mover->moving() && mover->path_length() > 0 && mover->travelled() >= mover->path_length() - 0.01f;
}

Attachment* hook() {
    auto* ch = hub::GameHub::current;
    if (!ch || !ch->Rope) return nullptr;
    return ch->Rope->get_component_in_children<Attachment>();
}

// Skips empty and inactive entries, and gives null if none remain. On equal distances the earlier
// entry wins.
template <class Objects>
GameObject* nearest(const Objects& objects, const Vec3& from) {
    GameObject* best = nullptr;
    float best_d = std::numeric_limits<float>::max();
    for (const auto& o : objects) {
        if (!o || !o->active_in_hierarchy()) continue;
        const float d = glm::length(o->transform().position() - from);
        if (d < best_d) best_d = d, best = o.get();
    }
    return best;
}
}  // namespace

bool rests_over(const GameObject& crate, const Vec3& zone_centre, float zone_size) {
    const Vec3 p = crate.transform().position();
    // A size of 16 allows 8 m either side of the centre on x and z, edge included. Height is not
    // compared, and a crate without a rigid body counts as at rest.
    const float h = zone_size / 2;
    if (std::abs(p.x - zone_centre.x) > h || std::abs(p.z - zone_centre.z) > h) return false;
    const auto* body = crate.get_component<Rigidbody>();
    return !body || glm::length(body->velocity()) < rest_speed;
}

void MissionObjective::start() {
    // Set before the first update(), so a goal already met here opens the end point without the
    // chime.
    met_ = objective_met();
    if (EndPoint) EndPoint->set_active(met_);
    // Where a marker's plaza faces away from the objective, the mission starts facing it.
    auto* ch = hub::GameHub::current;
    if (FaceOnStart && ch && ch->Player) {
        if (GameObject* goal = target(ch->Player->transform().position()))
            face_level(*ch->Player, goal->transform().position());
    }
}

void MissionObjective::update() {
    // Runs ahead of the early return, so the ring that completes the route still gets its burst.
    show_passed_rings();
    if (met_ || !objective_met()) return;
    met_ = true;
    if (EndPoint) EndPoint->set_active(true);
    // The pad comes up with a chime, the same one a passed ring gives.
    if (auto* ch = hub::GameHub::current; ch && hub::GameHub::mission_continue) ch->Beep_sound();
}

// Each ring flown through throws out a burst of sparks where it stood (its chime is the route's).
void MissionObjective::show_passed_rings() {
    if (!Route) return;
    const int passed = std::min<int>(Route->CheckpointId, static_cast<int>(Route->CheckpointsList.size()));
    // Catches up when several rings were passed since the last frame: with 1 seen and 3 passed,
    // rings 1 and 2 burst. An empty entry is counted but shows nothing.
    for (; rings_seen_ < passed; ++rings_seen_) {
        const auto& ring = Route->CheckpointsList[static_cast<std::size_t>(rings_seen_)];
        if (RingBurst && ring) engine().instantiate(*RingBurst, ring->transform().position(), quat_identity());
    }
}

bool MissionObjective::carrying() const {
    const Attachment* h = hook();
    return h && h->AttachedBody;
}

bool MissionObjective::crate_delivered() const {
    if (!DropZone) return false;
    const Attachment* h = hook();
    for (const auto& crate : Cargo) {
        // A crate still on the hook does not count, even lying still over the zone.
        if (!crate || (h && h->AttachedBody.get() == crate.get())) continue;
        if (rests_over(*crate, DropZone->transform().position(), DropZoneSize)) return true;
    }
    return false;
}

bool MissionObjective::objective_met() const {
    if (met_) return true;
    // An empty route is met at once, as 0 >= 0.
    if (Route) return Route->CheckpointId >= static_cast<int>(Route->CheckpointsList.size());
    if (GateOnPathEnd) return AIHelicopter && path_done(*AIHelicopter);
    if (!Cargo.empty()) return crate_delivered();
    return true;
}

GameObject* MissionObjective::target(const Vec3& from) const {
    if (EndPoint && EndPoint->active_self()) return EndPoint.get();
    if (Route) return Route->CurrentCheckpoint ? &Route->CurrentCheckpoint->game_object() : nullptr;
    if (AIHelicopter) return AIHelicopter.get();
    // Any body on the hook switches the goal from the nearest crate to the drop zone.
    if (!Cargo.empty()) return carrying() ? DropZone.get() : nearest(Cargo, from);
    if (!Fires.empty()) return nearest(Fires, from);
    return EndPoint.get();
}

}  // namespace sky::missions
