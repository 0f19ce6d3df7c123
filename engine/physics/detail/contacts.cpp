// Contacts and triggers: which collider pairs touch after a step, what began and ended, and the
// callbacks. Events are collected first and delivered afterwards; every delivery re-checks that
// both colliders are still in the world, because a callback may hide, disable or destroy
// anything.
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/physics_scene.h"
#include "engine/physics/rigidbody.h"

namespace sky::physics_detail {
namespace {

// Solid pairs touch while Bullet keeps a contact point for them: it makes one a little before
// the surfaces meet (within its contact threshold, a few centimetres) and already slows the
// bodies on it, so that is when the collision begins. A trigger needs real overlap.
bool touching(const btManifoldPoint& pt, bool trigger) { return !trigger || pt.getDistance() <= 0; }

// A trigger pair needs a body of any kind on one side; a solid pair needs a dynamic one. Two
// kinematic solids therefore give no event, while a kinematic body entering a static trigger does.
bool eventful(const ColliderProxy& a, const ColliderProxy& b) {
    if (a.trigger || b.trigger) return a.owner || b.owner;
    return (a.owner && a.owner->dynamic()) || (b.owner && b.owner->dynamic());
}

// An object goes when its parent goes, so a mark anywhere up the chain counts.
bool destroy_pending(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->destroy_pending()) return true;
    return false;
}

}  // namespace

// Maps a Bullet object and the child index of a contact point to a collider. A collider's own
// object answers directly. For a body the index picks one of its solids; an index out of range,
// such as -1, still resolves when there is just one solid, and gives null when there are several.
ColliderProxy* PhysicsScene::collider_at(const btCollisionObject* object, int child_index) const {
    auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->kind == ObjectTag::Kind::collider)
        return const_cast<ColliderProxy*>(static_cast<const ColliderProxy*>(tag));
    const auto& solids = static_cast<const BodyProxy*>(tag)->solids;
    if (child_index >= 0 && static_cast<std::size_t>(child_index) < solids.size()) return solids[child_index];
    return solids.size() == 1 ? solids[0] : nullptr;
}

BodyProxy* PhysicsScene::owner_body(const btCollisionObject* object) const {
    auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->kind == ObjectTag::Kind::body) return const_cast<BodyProxy*>(static_cast<const BodyProxy*>(tag));
    return static_cast<const ColliderProxy*>(tag)->owner;
}

// Runs after the step: reads the contact manifolds, hands the touching pairs to the tracker, and
// turns its changes into events for deliver_events. No callback is made here, so the manifolds
// stay put while they are read.
void PhysicsScene::scan_contacts() {
    found_.clear();
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (any_ignored_) drop_ignored(*m);
        // Counted again because drop_ignored may have removed points.
        int points = m->getNumContacts();
        if (points == 0) continue;
        // No real pair equals this start value, since lo is always below hi.
        PairKey last{0, 0, false};
        bool any = false;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ColliderProxy* c0 = collider_at(o0, pt.m_index0);
            ColliderProxy* c1 = collider_at(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool trigger = c0->trigger || c1->trigger;
            if (!touching(pt, trigger)) continue;
            any = true;
            if (!eventful(*c0, *c1)) continue;
            ColliderProxy* lo = c0->serial < c1->serial ? c0 : c1;
            ColliderProxy* hi = lo == c0 ? c1 : c0;
            PairKey key{lo->serial, hi->serial, trigger};
            // Neighbouring points often belong to the same pair, so this saves most repeats. A
            // repeat after another pair, as in A, B, A, still gets through and is merged by the
            // tracker.
            if (key == last) continue;
            last = key;
            found_.push_back({key, lo, hi, m});
            tracker_.add_found(key);
        }
        // Bullet does not let a kinematic body wake what it pushes: do it here.
        if (any) {
            for (const btCollisionObject* o : {o0, o1}) {
                const btCollisionObject* other = o == o0 ? o1 : o0;
                if (o->isKinematicObject() && o->isActive() && !other->isActive() && !other->isStaticObject())
                    if (BodyProxy* b = owner_body(other); b && b->dynamic()) wake(*b);
            }
        }
    }

    tracker_.finish([this](std::uint32_t s) { return live_colliders_.count(s) > 0; },
                    [this](std::uint32_t s) { return resting(s); }, changes_);

    event_count_ = 0;
    for (const ContactTracker::Change& ch : changes_) {
        // An exit is reported only when both colliders are live, so the lookup succeeds for pairs
        // that were not found this step.
        ColliderProxy* lo = live_colliders_.at(ch.key.lo);
        ColliderProxy* hi = live_colliders_.at(ch.key.hi);
        // Events are reused from step to step and the list never shrinks here, so event_count_ and
        // not its size tells how many are current. Every field must be set again below, or it
        // would keep an older event's value.
        if (event_count_ == events_.size()) events_.emplace_back();
        Event& e = events_[event_count_++];
        e.trigger = ch.key.trigger;
        e.enter = ch.enter;
        e.a.reset(lo->component);
        e.b.reset(hi->component);
        e.serial_a = lo->serial;
        e.serial_b = hi->serial;
        e.points_a.clear();
        e.points_b.clear();
        // Velocities are taken now because the callbacks of earlier events may change them before
        // this one is delivered.
        e.velocity_a = pre_step_velocity(*lo);
        e.velocity_b = pre_step_velocity(*hi);
        if (e.enter && !e.trigger) gather_points(ch.key, e.points_a, e.points_b);
    }
}

void PhysicsScene::drop_ignored(btPersistentManifold& m) {
    // Points of layers that no longer collide were made before a layer or the matrix changed:
    // they must neither report nor push again, and the pair itself must go.
    auto* o0 = const_cast<btCollisionObject*>(m.getBody0());
    auto* o1 = const_cast<btCollisionObject*>(m.getBody1());
    // Bullet fills the gap of a removed point with the last one, so the loop runs downward. With
    // four points, removing point 1 moves point 3 there, and that one has already been tested;
    // counting up would skip it.
    for (int k = m.getNumContacts() - 1; k >= 0; --k) {
        const btManifoldPoint& pt = m.getContactPoint(k);
        ColliderProxy* c0 = collider_at(o0, pt.m_index0);
        ColliderProxy* c1 = collider_at(o1, pt.m_index1);
        if (!c0 || !c1 || colliders_meet(*c0, *c1)) continue;
        m.removeContactPoint(k);
        queue_refilter(*o0);
        queue_refilter(*o1);
    }
}

// Tells the tracker whether a pair that was not found may be kept. Anything touched in this step
// is not resting, even when asleep, so its lost contacts do exit. Otherwise a body in the main
// world rests when Bullet has it inactive, and a collider with no body, or with a body held
// elsewhere, always does.
bool PhysicsScene::resting(std::uint32_t serial) const {
    auto it = live_colliders_.find(serial);
    if (it == live_colliders_.end()) return true;
    const ColliderProxy& c = *it->second;
    if (c.touched_step >= step_) return false;
    if (const BodyProxy* b = c.owner) {
        if (b->touched_step >= step_) return false;
        if (b->where == Where::main) return !b->rb->isActive();
    }
    return true;
}

// The velocity recorded for this step comes first, as the solver has since changed the body's own.
// A kinematic body without a record uses the one Bullet holds; all else counts as still.
Vec3 PhysicsScene::pre_step_velocity(const ColliderProxy& c) const {
    const BodyProxy* b = c.owner;
    if (!b) return Vec3(0);
    if (b->pre_step_stamp == step_) return b->pre_step_velocity;
    if (b->kinematic() && b->where == Where::main) return to_vec3(b->rb->getLinearVelocity());
    return Vec3(0);
}

void PhysicsScene::gather_points(const PairKey& key, std::vector<ContactPoint>& on_lo,
                                 std::vector<ContactPoint>& on_hi) {
    // One pair can own several manifolds, so every found entry is looked at.
    for (const FoundPair& f : found_) {
        if (f.key != key) continue;
        const btPersistentManifold* m = f.manifold;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (!touching(pt, key.trigger)) continue;
            ColliderProxy* c0 = collider_at(m->getBody0(), pt.m_index0);
            ColliderProxy* c1 = collider_at(m->getBody1(), pt.m_index1);
            bool lo_first = c0 == f.lo && c1 == f.hi;
            // A manifold between bodies with several solids can also hold points of other pairs.
            if (!lo_first && !(c0 == f.hi && c1 == f.lo)) continue;
            // Bullet's normal lies on body 1 and points toward body 0.
            Vec3 n = glm::normalize(to_vec3(pt.m_normalWorldOnB));
            Vec3 on0 = to_vec3(pt.getPositionWorldOnA());
            Vec3 on1 = to_vec3(pt.getPositionWorldOnB());
            float d = pt.getDistance();
            // Each side is told the point on the other's surface and a normal toward itself. If lo
            // is a box on body 0 resting on a floor hi, the box gets the floor's point with (0, 1,
            // 0) and the floor gets the box's point with (0, -1, 0).
            if (lo_first) {
                on_lo.push_back({on1, n, d});
                on_hi.push_back({on0, -n, d});
            } else {
                on_lo.push_back({on0, -n, d});
                on_hi.push_back({on1, n, d});
            }
        }
    }
}

// The serials matter as well as the references: a component that is still alive but now has
// another proxy serial is not the one that touched.
bool PhysicsScene::event_still_valid(const Ref<Collider>& a, std::uint32_t sa, const Ref<Collider>& b,
                                     std::uint32_t sb) const {
    Collider* ca = a.get();
    Collider* cb = b.get();
    return ca && cb && ca->proxy_ && cb->proxy_ && ca->proxy_->serial == sa && cb->proxy_->serial == sb;
}

void PhysicsScene::deliver_events() {
    if (event_count_ == 0) return;
    for (std::size_t i = 0; i < event_count_; ++i) {
        Event& e = events_[i];
        for (int side = 0; side < 2; ++side) {
            // Leaves only the loop over sides, so the references are still released below.
            if (!event_still_valid(e.a, e.serial_a, e.b, e.serial_b)) break;
            Collider& self = side == 0 ? *e.a : *e.b;
            Collider& other = side == 0 ? *e.b : *e.a;
            // The collider's own object, then its body's object when that is another one.
            targets_.clear();
            GameObject& own = self.game_object();
            // The components are copied out as references first, because a handler may add or
            // destroy some while the list is being walked.
            for (const auto& c : own.components()) targets_.emplace_back(c.get());
            BodyProxy* body = self.proxy_->owner;
            if (body && body->component && &body->component->game_object() != &own)
                for (const auto& c : body->component->game_object().components()) targets_.emplace_back(c.get());
            BodyProxy* other_owner = other.proxy_->owner;
            Collision collision(self, other, other_owner ? other_owner->component : nullptr);
            if (!e.trigger) {
                // The other side minus this one: if a falls at (0, -3, 0) onto a still b, a is
                // told (0, 3, 0) and b (0, -3, 0).
                collision.relative_velocity = side == 0 ? e.velocity_b - e.velocity_a : e.velocity_a - e.velocity_b;
                if (e.enter) collision.contacts = std::move(side == 0 ? e.points_a : e.points_b);
            }
            for (std::size_t t = 0; t < targets_.size(); ++t) {
                // Checked before each component, since the handler just called may have removed
                // either collider; that ends this event, while an unfit component below is merely
                // skipped.
                if (!event_still_valid(e.a, e.serial_a, e.b, e.serial_b)) break;
                Component* c = targets_[t].get();
                if (!c || !c->is_active_and_enabled() || destroy_pending(c->game_object())) continue;
                if (e.trigger) {
                    if (e.enter) c->on_trigger_enter(other);
                    else c->on_trigger_exit(other);
                } else {
                    if (e.enter) c->on_collision_enter(collision);
                    else c->on_collision_exit(collision);
                }
            }
            // Hands the buffer back so that its memory serves a later event.
            if (e.enter && !e.trigger) (side == 0 ? e.points_a : e.points_b) = std::move(collision.contacts);
        }
        // Kept events must not hold on to colliders. A repeated delivery would find null
        // references and call nothing.
        e.a.reset();
        e.b.reset();
    }
    targets_.clear();
}

}  // namespace sky::physics_detail
