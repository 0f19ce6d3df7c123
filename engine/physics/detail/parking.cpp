// Parking: a sleeping body costs Bullet work every step while it stays in the simulated world
// (its motion is predicted, its island sorted, its bounds and pairs kept). Parked in the resting
// world it costs nothing; it is still hit by queries, and it comes back before anything awake
// can reach it.
#include <cmath>

#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/collision_groups.h"
#include "engine/physics/detail/physics_scene.h"

namespace sky::physics_detail {
namespace {

// Used in two ways: as the least reach of a moving body, and as the border around each returning
// body's box, so a parked neighbour 0.05 away comes back with it.
constexpr float reach_margin = 0.1f;  // metres of slack around swept bounds

}  // namespace

// A body with joints is refused even when asleep, because park moves the rigid body and its
// triggers but does nothing about constraints.
bool PhysicsScene::parkable(const BodyProxy& b) const {
    return b.where == Where::main && b.rb->getActivationState() == ISLAND_SLEEPING && b.joints.empty();
}

// The caller must have checked parkable; nothing here tests it again. Bullet keeps one broadphase
// handle per object, so the body has to leave one world before it enters the other.
void PhysicsScene::park(BodyProxy& b) {
    world_->removeRigidBody(b.rb.get());
    // b.group is left as it was, and unpark uses it to restore the real filtering.
    resting_world_->addCollisionObject(b.rb.get(), static_solid, all_groups);
    b.where = Where::resting;
    ++resting_count_;
    for (ColliderProxy* c : b.triggers)
        if (c->where == Where::main) {
            remove_from_world(*c->object, c->where);
            add_to(Where::resting, *c->object, c->group);
        }
}

// A flood fill: in a stack where A touches B and B touches C, unparking A finds B, and B finds C
// beyond A's own reach. With wake_it, only first is activated here.
void PhysicsScene::unpark(BodyProxy& first, bool wake_it) {
    if (first.where == Where::resting) {
        // What touched a parked body was parked with it: bring back everything within reach,
        // so nothing woken falls through a neighbour that is still parked.
        struct Collect : btBroadphaseAabbCallback {
            std::vector<BodyProxy*>& out;
            explicit Collect(std::vector<BodyProxy*>& o) : out(o) {}
            bool process(const btBroadphaseProxy* p) override {
                auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
                auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
                if (tag && tag->kind == ObjectTag::Kind::body)
                    out.push_back(const_cast<BodyProxy*>(static_cast<const BodyProxy*>(tag)));
                return true;
            }
        };
        unpark_queue_.clear();
        unpark_queue_.push_back(&first);
        // The loop goes by index because the query at its end appends to this same queue.
        for (std::size_t i = 0; i < unpark_queue_.size(); ++i) {
            BodyProxy& b = *unpark_queue_[i];
            // Several neighbours may queue the same body; its second entry stops here, which also
            // ends the fill.
            if (b.where != Where::resting) continue;
            resting_world_->removeCollisionObject(b.rb.get());
            --resting_count_;
            b.layers = live_layers(b);
            world_->addRigidBody(b.rb.get(), b.group, mask_of(b.group));
            b.where = Where::main;
            b.unparked_step = step_;
            for (ColliderProxy* c : b.triggers)
                if (c->where == Where::resting) {
                    remove_from_world(*c->object, c->where);
                    add_to(Where::main, *c->object, c->group);
                }
            watch(b);
            // Group 0 means no solids or no collision detection, so nothing can be leaning on this
            // body.
            if (resting_count_ == 0 || b.group == 0) continue;
            btBroadphaseProxy* h = b.rb->getBroadphaseHandle();
            btVector3 margin(reach_margin, reach_margin, reach_margin);
            Collect collect(unpark_queue_);
            resting_broadphase_->aabbTest(h->m_aabbMin - margin, h->m_aabbMax + margin, collect);
        }
    }
    if (wake_it && first.where == Where::main) {
        // Left set, this flag would make the next rebuild put the body back to sleep.
        first.sleep_requested = false;
        first.rb->activate(true);
        watch(first);
    }
}

void PhysicsScene::unpark_near(const btVector3& lo, const btVector3& hi) {
    struct Collect : btBroadphaseAabbCallback {
        std::vector<BodyProxy*>& out;
        explicit Collect(std::vector<BodyProxy*>& o) : out(o) {}
        bool process(const btBroadphaseProxy* p) override {
            auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
            auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
            if (!tag) return true;
            BodyProxy* b = tag->kind == ObjectTag::Kind::body
                               ? const_cast<BodyProxy*>(static_cast<const BodyProxy*>(tag))
                               : static_cast<const ColliderProxy*>(tag)->owner;
            if (b) out.push_back(b);
            return true;
        }
    };
    scratch_bodies_.clear();
    Collect collect(scratch_bodies_);
    resting_broadphase_->aabbTest(lo, hi, collect);
    // Collected before unparking, since unpark takes objects out of the broadphase the query
    // walks. A body listed twice is harmless: it is no longer resting the second time.
    for (std::size_t i = 0; i < scratch_bodies_.size(); ++i) unpark(*scratch_bodies_[i], false);
}

// Widens the body's boxes by the furthest it may travel in dt. At 10 m/s, without spin, under
// gravity 10 and with dt 0.02, that is 0.1 + 0.2 + 0.004 = 0.304.
void PhysicsScene::unpark_near_moving(BodyProxy& b, float dt) {
    if (b.group == 0 && b.triggers.empty()) return;
    btRigidBody& rb = *b.rb;
    float reach = reach_margin;
    if (b.kinematic()) {
        reach += (rb.getWorldTransform().getOrigin() - rb.getInterpolationWorldTransform().getOrigin()).length();
    } else {
        btVector3 lo, hi;
        rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        // Half the box's diagonal turns spin into distance: a unit cube has about 0.87, so 5 rad/s
        // over 0.02 s adds about 0.087.
        float radius = 0.5f * (hi - lo).length();
        reach += rb.getLinearVelocity().length() * dt + rb.getAngularVelocity().length() * dt * radius +
                 static_cast<float>(gravity_.length()) * dt * dt;
    }
    if (!std::isfinite(reach)) return;
    btVector3 r(reach, reach, reach);
    if (b.group != 0) {
        btBroadphaseProxy* h = rb.getBroadphaseHandle();
        unpark_near(h->m_aabbMin - r, h->m_aabbMax + r);
    }
    for (ColliderProxy* c : b.triggers)
        if (c->where == Where::main) {
            btBroadphaseProxy* h = c->object->getBroadphaseHandle();
            unpark_near(h->m_aabbMin - r, h->m_aabbMax + r);
        }
}

}  // namespace sky::physics_detail
