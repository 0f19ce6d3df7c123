/*
 * Mirrors the engine's rigid bodies, colliders and joints into two Bullet worlds: one that is
 * stepped, and a resting one that holds parked bodies. Calls from the components mostly set dirty
 * flags and queue a proxy; flush_pending then applies the queues in the order colliders, bodies,
 * joints, since each stage reads what the one before it built. A proxy's where field tells which
 * world holds its object, and has to change together with the world's own list. Removed proxies
 * are only marked dead, because queues may still point to them, and purge frees them at the end of
 * a flush.
 */
#include "engine/physics/detail/physics_scene.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/collision_groups.h"
#include "engine/physics/detail/layer_filter.h"
#include "engine/physics/detail/mass_properties.h"
#include "engine/physics/detail/shape_desc.h"
#include "engine/physics/detail/slack_shapes.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"

namespace sky::physics_detail {
namespace {

// Finds the body behind a Bullet user pointer: the body itself, or the one a collider is attached
// to. Null comes back both for an object with no tag and for a collider without a body.
BodyProxy* owner_of(const void* user) {
    auto* tag = static_cast<const ObjectTag*>(user);
    if (!tag) return nullptr;
    if (tag->kind == ObjectTag::Kind::body) return const_cast<BodyProxy*>(static_cast<const BodyProxy*>(tag));
    return static_cast<const ColliderProxy*>(tag)->owner;
}

// Group and mask both ways, never two shapes of one body, and only layers that collide.
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsScene& scene) : scene_(scene) {}
    // Runs the cheap bit tests first and the layer test last. A static solid (1) against a
    // kinematic solid (4) stops at the first test, since the kinematic mask is 2 + 8 + 16 = 26 and
    // 1 & 26 is 0.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* t0 = static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* t1 = static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        BodyProxy* a = owner_of(t0);
        BodyProxy* b = owner_of(t1);
        // Two colliders without a body both have a null owner; without the test on a they would
        // pass for shapes of one body and be refused.
        if (a && a == b) return false;
        return !t0 || !t1 || scene_.objects_meet(*t0, *t1);
    }

private:
    const PhysicsScene& scene_;
};

// The resting world is only queried: its broadphase keeps no pairs.
class NoPairs : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return false; }
};

// Compares every field exactly, with no tolerance, so the smallest change counts as a new shape. A
// NaN in a field is unequal to itself and so leads to a new build too.
bool same_shape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.axis == b.axis && a.vertices == b.vertices && a.triangles == b.triangles;
}

std::string who(const Component& c) { return c.type().name + " on '" + c.game_object().path() + "'"; }

// Removes x wherever it occurs and keeps the order of the rest; if x is not there, the list stays
// as it was. Solids after the removed one shift down, so their child_index values are out of date
// until the body is rebuilt.
template <class T>
void erase_value(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// Bullet counts a body toward sleep only while both its linear and its angular speed are under
// these limits.
constexpr float sleep_linear_threshold = 0.1f;   // m/s
constexpr float sleep_angular_threshold = 0.1f;  // rad/s

}  // namespace

PhysicsScene::PhysicsScene() : gravity_(PhysicsWorld::default_gravity) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<RegionBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<SteppedWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(to_bt(gravity_));
    // Sleeping and static objects keep their bounds; the engine refreshes them when it moves one.
    world_->setForceUpdateAllAabbs(false);
    // The hooks are process-wide function pointers, so a second scene just sets the same values
    // again; the hook finds the right scene through the collider.
    install_child_filters();
    // The pair cache keeps only a raw pointer to the filter, so the scene has to own the filter
    // for as long as the broadphase uses it.
    filter_ = std::make_unique<PairFilter>(*this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());

    resting_broadphase_ = std::make_unique<RegionBroadphase>();
    no_pairs_ = std::make_unique<NoPairs>();
    resting_broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(no_pairs_.get());
    // Shares the dispatcher and configuration with the stepped world but has its own broadphase,
    // so parked objects stay out of the stepped world's tree and pairs.
    resting_world_ = std::make_unique<btCollisionWorld>(dispatcher_.get(), resting_broadphase_.get(), config_.get());
    resting_world_->setForceUpdateAllAabbs(false);
    // The lists a step or a moved object fills, made roomy at once rather than grown in play.
    found_.reserve(ContactTracker::room);
    changes_.reserve(ContactTracker::room);
    dirty_colliders_.reserve(64);
    dirty_scratch_.reserve(64);
    dirty_bodies_.reserve(64);
    kinematic_moved_.reserve(64);
    moved_.reserve(64);
    targets_.reserve(64);
}

PhysicsScene::~PhysicsScene() {
    // Bullet's worlds must not outlive-reference the objects: take everything out first.
    for (auto& j : joints_) {
        remove_constraint(*j);
        if (j->component) j->component->proxy_ = nullptr;
    }
    // Dead bodies were taken out of their world by remove_body and have no component left to tell.
    for (auto& b : bodies_) {
        if (b->dead) continue;
        remove_body_objects(*b);
        if (b->component) b->component->proxy_ = nullptr;
    }
    for (auto& c : colliders_) {
        if (c->object) remove_from_world(*c->object, c->where);
        if (c->component) c->component->proxy_ = nullptr;
        // A spare proxy has no component, but its collider still points to it; that link has to be
        // cut as well.
        if (c->spare_of) c->spare_of->spare_ = nullptr;
    }
    // Users go before what they use: constraints refer to bodies, and bodies and their compounds
    // point to shapes that the colliders own.
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
}

// Registration ---------------------------------------------------------------------------------

void PhysicsScene::add_body(Rigidbody& r) {
    bodies_.push_back(std::make_unique<BodyProxy>(*this, r));
    BodyProxy& b = *bodies_.back();
    r.proxy_ = &b;
    // Room for a shape or two now, so colliders coming and going later allocate nothing.
    b.solids.reserve(2);
    // The null shape and the inertia of 1 are placeholders. The body enters no world until
    // rebuild_body has given it a shape and its real mass properties.
    btRigidBody::btRigidBodyConstructionInfo info(r.mass(), &b.motion, nullptr, btVector3(1, 1, 1));
    b.rb = std::make_unique<btRigidBody>(info);
    // The cast matters: readers turn the void pointer back into an ObjectTag, so it has to be
    // stored as one and not as a BodyProxy, whose address may differ from that of its base.
    b.rb->setUserPointer(static_cast<ObjectTag*>(&b));
    b.rb->setLinearVelocity(to_bt(r.velocity_));
    b.rb->setAngularVelocity(to_bt(r.angular_velocity_));
    b.sleep_requested = r.sleeping_;
    b.touched_step = step_ + 1;
    mark_nested(b);
    // Colliders beneath may now belong to this body, and bodies beneath now sit under one.
    std::vector<Collider*> colliders;
    r.game_object().get_components_in_children<Collider>(colliders);
    // The owner is looked up again at the flush, so a collider that belonged to a body higher up
    // moves to this one if it is now the nearest.
    for (Collider* c : colliders)
        if (c->proxy_) collider_changed(*c->proxy_, true);
    std::vector<Rigidbody*> bodies;
    r.game_object().get_components_in_children<Rigidbody>(bodies);
    for (Rigidbody* other : bodies)
        if (other != &r && other->proxy_) {
            other->proxy_->nested_under_body = true;
            b.has_nested = true;
        }
    // Any joint may have this body as one of its two ends, so all live joints are queued rather
    // than searched.
    for (auto& j : joints_)
        if (!j->dead) mark_dirty(*j);
    mark_dirty(b);
}

void PhysicsScene::remove_body(Rigidbody& r) {
    BodyProxy& b = *r.proxy_;
    // Saved on the component, where add_body reads them back, so a body that is disabled and
    // enabled again goes on with its speed and its sleep state.
    r.velocity_ = to_vec3(b.rb->getLinearVelocity());
    r.angular_velocity_ = to_vec3(b.rb->getAngularVelocity());
    r.sleeping_ = is_sleeping(b);
    remove_body_objects(b);
    for (ColliderProxy* c : b.solids) {
        // The link is cut here so that the detach in the coming flush does not reach into this
        // body's lists. The flush then looks for another body further up, or makes the collider
        // static.
        c->owner = nullptr;
        c->child_index = -1;
        collider_changed(*c, true);
    }
    for (ColliderProxy* c : b.triggers) {
        c->owner = nullptr;
        collider_changed(*c, true);
    }
    b.solids.clear();
    b.triggers.clear();
    // The proxy stays allocated, as the dirty, watch and moved lists may still hold its address;
    // purge clears those out before freeing it.
    b.dead = true;
    b.component = nullptr;
    r.proxy_ = nullptr;
    has_dead_ = true;
}

void PhysicsScene::add_collider(Collider& c) {
    // Contact pairs are keyed by serial, so a collider enabled again needs a new one; its old
    // pairs then find no live collider instead of this one.
    std::uint32_t serial = next_serial_++;
    ColliderProxy* p = c.spare_;
    if (p && &p->scene == this) {
        // Enabled again: its old proxy serves as a new one, with a new serial.
        c.spare_ = nullptr;
        p->spare_of = nullptr;
        p->dead = false;
        p->component = &c;
        p->serial = serial;
        // Everything is checked again, because the object may have moved, changed scale or changed
        // body in the meantime. rebuild_shape can still keep the old shape if its description is
        // the same.
        p->owner_dirty = p->shape_dirty = p->pose_dirty = true;
        p->left_out = false;
        // The map node taken out by remove_collider, or made by prepare_spare, gets the new key
        // and goes back in, so no new node is allocated.
        p->live_node.key() = serial;
        p->live_node.mapped() = p;
        live_colliders_.insert(std::move(p->live_node));
    } else {
        colliders_.push_back(std::make_unique<ColliderProxy>(*this, c, serial));
        p = colliders_.back().get();
        live_colliders_[serial] = p;
    }
    c.proxy_ = p;
    p->touched_step = step_ + 1;
    mark_dirty(*p);
}

void PhysicsScene::remove_collider(Collider& c) {
    ColliderProxy& p = *c.proxy_;
    // Detaching comes first, while the proxy still has its owner and its world; after that the
    // serial leaves the live map and the proxy counts as dead.
    detach(p);
    p.live_node = live_colliders_.extract(p.serial);
    p.dead = true;
    p.component = nullptr;
    c.proxy_ = nullptr;
    has_dead_ = true;
    // Kept for when the collider is enabled again (dropped if it is destroyed instead).
    p.spare_of = &c;
    c.spare_ = &p;
}

// Makes ahead of time the dead proxy that add_collider will take over, so that enabling the
// collider later allocates no proxy. Does nothing if the collider already has a proxy or a spare.
void PhysicsScene::prepare_spare(Collider& c) {
    if (c.proxy_ || c.spare_) return;
    colliders_.push_back(std::make_unique<ColliderProxy>(*this, c, 0));
    ColliderProxy& p = *colliders_.back();
    p.dead = true;
    p.component = nullptr;
    p.spare_of = &c;
    c.spare_ = &p;
    // A map node can only be made by a container, so a temporary map makes one and gives it up;
    // the node lives on without it. Its key 0 is a placeholder that add_collider replaces.
    LiveColliders made;
    p.live_node = made.extract(made.emplace(0, &p).first);
}

// Needs a collider that has a spare. Clearing spare_of is what lets purge free the proxy, and
// has_dead_ makes the next flush run it.
void PhysicsScene::drop_spare(Collider& c) {
    c.spare_->spare_of = nullptr;
    c.spare_ = nullptr;
    has_dead_ = true;
}

void PhysicsScene::add_joint(HingeJoint& j) {
    joints_.push_back(std::make_unique<JointProxy>(*this, j));
    JointProxy& p = *joints_.back();
    j.proxy_ = &p;
    // The frames are recorded at the call, from the objects as they stand now, while the
    // constraint itself waits for the flush, when both bodies have been built.
    record_frames(p);
    mark_dirty(p);
}

void PhysicsScene::remove_joint(HingeJoint& j) {
    JointProxy& p = *j.proxy_;
    // The constraint leaves the world at once, since the bodies it refers to may be removed before
    // the next flush.
    remove_constraint(p);
    p.dead = true;
    p.component = nullptr;
    j.proxy_ = nullptr;
    has_dead_ = true;
}

// Change notices --------------------------------------------------------------------------------

void PhysicsScene::mark_dirty(ColliderProxy& c) {
    // The flag keeps each proxy in the list at most once, however many notices arrive before the
    // flush.
    if (c.in_dirty) return;
    c.in_dirty = true;
    dirty_colliders_.push_back(&c);
}

void PhysicsScene::mark_dirty(BodyProxy& b) {
    // The two flags differ: in_dirty means the body is in the list, build_dirty that its shape and
    // mass are out of date. Other methods read build_dirty to leave work to the coming rebuild.
    b.build_dirty = true;
    if (b.in_dirty) return;
    b.in_dirty = true;
    dirty_bodies_.push_back(&b);
}

void PhysicsScene::mark_dirty(JointProxy& j) {
    if (j.in_dirty) return;
    j.in_dirty = true;
    dirty_joints_.push_back(&j);
}

void PhysicsScene::body_settings_changed(BodyProxy& b, bool rebuild) {
    b.touched_step = step_ + 1;
    if (rebuild) {
        mark_dirty(b);
        return;
    }
    // The rebuild that is already queued ends in apply_settings, so the new values are picked up
    // there.
    if (b.build_dirty) return;
    apply_settings(b);
    if (b.where == Where::resting) unpark(b, true);
    else if (b.where == Where::main) wake(b);
}

void PhysicsScene::body_parent_changed(BodyProxy& b) { mark_nested(b); }

void PhysicsScene::mark_nested(BodyProxy& b) {
    // Cleared first, since the body may have just been moved out from under its former parent. The
    // walk then stops at the nearest registered body above.
    b.nested_under_body = false;
    for (GameObject* o = b.component->game_object().parent(); o; o = o->parent())
        if (Rigidbody* r = o->get_component<Rigidbody>(); r && r->proxy_) {
            b.nested_under_body = true;
            r->proxy_->has_nested = true;
            return;
        }
}

void PhysicsScene::collider_changed(ColliderProxy& c, bool owner_too) {
    // Rules out the pose-only path in refresh_collider, so the collider is detached, rebuilt and
    // attached again.
    c.shape_dirty = true;
    if (owner_too) c.owner_dirty = true;
    c.touched_step = step_ + 1;
    mark_dirty(c);
}

void PhysicsScene::collider_transform_changed(ColliderProxy& c) {
    // A collider on its body's own object moves with the body; only a new scale matters.
    if (c.owner && c.owner->component && &c.owner->component->game_object() == &c.component->game_object() &&
        c.component->transform().lossy_scale() == c.built_scale)
        return;
    // A changed scale is queued as a pose change too: refresh_collider compares it with
    // built_scale, so going from (1, 1, 1) to (2, 1, 1) still leads to a new shape.
    c.pose_dirty = true;
    mark_dirty(c);
}

void PhysicsScene::joint_changed(JointProxy& j) {
    record_frames(j);
    mark_dirty(j);
}

// Flushing -------------------------------------------------------------------------------------

void PhysicsScene::flush_pending() {
    // Objects queued here are all still allocated: only the end of a flush frees them.
    if (matrix_changed_) {
        matrix_changed_ = false;
        // refilter_all goes over all pairs, which covers the objects queued one by one.
        refilter_queue_.clear();
        refilter_all();
    }
    for (btCollisionObject* o : refilter_queue_) refilter(*o);
    refilter_queue_.clear();
    // Refreshing a collider can dirty others (a body's rebuild does not), so loop until quiet;
    // the two lists trade buffers so a steady stream of changes allocates nothing.
    while (!dirty_colliders_.empty()) {
        // Colliders queued during this pass go to the other list and are handled in the next one,
        // so the list being walked does not change.
        dirty_scratch_.swap(dirty_colliders_);
        for (ColliderProxy* c : dirty_scratch_) {
            // Cleared before the refresh, so that a change made during it can queue the collider
            // again.
            c->in_dirty = false;
            if (!c->dead) refresh_collider(*c);
        }
        dirty_scratch_.clear();
    }
    // Bodies come after colliders, whose attach calls have filled the solids lists and queued the
    // bodies. The index loop stays valid if the list grows while it runs.
    for (std::size_t i = 0; i < dirty_bodies_.size(); ++i) {
        BodyProxy* b = dirty_bodies_[i];
        b->in_dirty = false;
        if (!b->dead && b->build_dirty) rebuild_body(*b);
    }
    dirty_bodies_.clear();
    // Joints come last, because rebuild_body takes a body's constraints out and queues its joints
    // to be made again.
    for (std::size_t i = 0; i < dirty_joints_.size(); ++i) {
        JointProxy* j = dirty_joints_[i];
        j->in_dirty = false;
        if (!j->dead) rebuild_joint(*j);
    }
    dirty_joints_.clear();
    // Old shapes are held until here because a body goes on pointing to its former shape until its
    // rebuild sets the new one.
    retired_shapes_.clear();
    retired_compounds_.clear();
    if (has_dead_) purge();
}

void PhysicsScene::purge() {
    // The raw pointers in watch_ and kinematic_moved_ have to go before bodies_ frees what they
    // point to. The dirty lists are already empty when a flush gets here.
    auto dead_body = [](BodyProxy* b) { return b->dead; };
    watch_.erase(std::remove_if(watch_.begin(), watch_.end(), dead_body), watch_.end());
    kinematic_moved_.erase(std::remove_if(kinematic_moved_.begin(), kinematic_moved_.end(), dead_body),
                           kinematic_moved_.end());
    std::erase_if(bodies_, [](const auto& b) { return b->dead; });
    // A dead collider proxy with spare_of set is waiting to be enabled again and is kept.
    std::erase_if(colliders_, [](const auto& c) { return c->dead && !c->spare_of; });
    std::erase_if(joints_, [](const auto& j) { return j->dead; });
    has_dead_ = false;
}

// Climbs from the collider's own object to the root and takes the first body that is registered
// and enabled. With bodies on both the parent and the grandparent, the parent's wins; null makes
// the collider static.
BodyProxy* PhysicsScene::resolve_owner(Collider& c) const {
    for (GameObject* o = &c.game_object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->proxy_ && r->is_active_and_enabled())
                return r->proxy_;
    return nullptr;
}

void PhysicsScene::refresh_collider(ColliderProxy& c) {
    Vec3 scale = c.component->transform().lossy_scale();
    if (!finite(scale)) {
        Log::error(who(*c.component) + " has a scale that is not finite; its shape is kept as it was");
        scale = c.built_scale;
    }
    // Moving the existing shape is enough only if owner, description and scale are all unchanged;
    // anything else takes the full path below.
    bool pose_only = c.pose_dirty && !c.owner_dirty && !c.shape_dirty && scale == c.built_scale;
    c.pose_dirty = false;
    if (pose_only) {
        update_collider_pose(c);
        return;
    }
    // Kept in a local because detach clears c.owner.
    BodyProxy* owner = c.owner_dirty ? resolve_owner(*c.component) : c.owner;
    c.owner_dirty = false;
    c.shape_dirty = false;
    // Has to run before rebuild_shape, which overwrites c.trigger: detach uses the old value to
    // tell which of the body's lists holds the collider.
    detach(c);
    rebuild_shape(c, scale);
    attach(c, owner);
}

void PhysicsScene::rebuild_shape(ColliderProxy& c, const Vec3& scale) {
    ShapeDesc desc;
    c.component->describe(desc);
    c.trigger = c.component->is_trigger();
    // The same description at the same scale makes the same shape: keep the one built (a
    // collider enabled again, or one that changed body).
    if (c.shape_kept && c.built.shape && same_shape(desc, c.built_desc) && scale == c.built_scale) return;
    std::string error;
    BuiltShape shape = build_shape(desc, scale, error);
    if (!error.empty()) Log::error(who(*c.component) + " " + error + "; it is left out of the simulation");
    // Retired rather than freed, since the owner's Bullet body may still use the shape until it is
    // rebuilt.
    retired_shapes_.push_back(std::move(c.built));
    c.built = std::move(shape);
    // Bullet's compound hooks name only shapes; this one leads back to its collider.
    if (c.built.shape) c.built.shape->setUserPointer(static_cast<ObjectTag*>(&c));
    c.built_scale = scale;
    // A mesh's vertices may change behind the same pointers: it is always built again.
    c.built_desc = desc;
    // After an error, and for a mesh, the next refresh builds again even if the description looks
    // the same.
    c.shape_kept = error.empty() && desc.kind != ShapeDesc::Kind::Mesh;
}

// Expresses the shape's centre and axes relative to the body's object, or in the world if there is
// no owner. With a body at (10, 0, 0) turned 90 degrees about +Y, a centre at (12, 0, 0) is 2
// along world X, which is the body's own +Z, so the result is (0, 0, 2). It is measured from the
// object's origin; users subtract the centre of mass themselves.
void PhysicsScene::update_relative_pose(ColliderProxy& c) {
    const Transform& t = c.component->transform();
    Quat rot = t.rotation();
    Vec3 centre = t.position() + rot * c.built.center;
    Vec3 p = centre;
    Quat q = rot;
    if (c.owner) {
        const Transform& bt = c.owner->component->transform();
        Quat inv = glm::inverse(bt.rotation());
        p = inv * (centre - bt.position());
        q = inv * rot;
    }
    // A transform that is not finite was already refused where it was set; keep the last pose.
    if (!finite(p) || !finite(q)) return;
    c.rel_position = p;
    c.rel_rotation = q;
}

void PhysicsScene::attach(ColliderProxy& c, BodyProxy* owner) {
    // A collider without a shape stays out of the worlds and of the body's lists.
    if (!c.built.shape) return;
    if (owner && c.built.concave) {
        if (!c.left_out)
            Log::error(who(*c.component) +
                       " belongs to a rigid body; triangle meshes are static only, so it is left out");
        // Remembered so that later refreshes do not log the same error again.
        c.left_out = true;
        return;
    }
    c.left_out = false;
    // Set before the pose is computed, because update_relative_pose measures against c.owner.
    c.owner = owner;
    update_relative_pose(c);
    c.touched_step = step_ + 1;
    // A solid on a body gets no collision object in a world of its own: it becomes part of the
    // body's shape at the rebuild, which also assigns the final child_index.
    if (owner && !c.trigger) {
        c.child_index = static_cast<int>(owner->solids.size());
        owner->solids.push_back(&c);
        mark_dirty(*owner);
        return;
    }
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(static_cast<ObjectTag*>(&c));
    }
    c.object->setCollisionShape(c.built.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    if (owner) {
        c.group = body_trigger;
        owner->triggers.push_back(&c);
        // A body being rebuilt places its triggers itself.
        if (owner->build_dirty) return;
        if (owner->component->detect_collisions()) {
            // A body can itself be in no world, such as a kinematic one without solids; its
            // triggers then still go into the main world.
            Where w = owner->where == Where::resting ? Where::resting : Where::main;
            add_to(w, *c.object, c.group);
            // Comes after add_to, since place_triggers skips colliders that are in no world.
            place_triggers(*owner);
        }
        return;
    }
    c.group = c.trigger ? static_trigger : static_solid;
    // Placed before it is added, so the bounds the broadphase receives, and the search for
    // sleepers below, are at the right position.
    place_static(c);
    // At rest before it goes in: the stepped world keeps it out of the list it walks.
    c.object->setActivationState(ISLAND_SLEEPING);
    add_to(Where::main, *c.object, c.group);
    c.where = Where::main;
    wake_overlapping(*c.object);
}

void PhysicsScene::detach(ColliderProxy& c) {
    if (c.object) remove_from_world(*c.object, c.where);
    if (BodyProxy* b = c.owner) {
        // Triggers and solids are in separate lists. Only losing a solid changes the body's shape
        // and mass, so only that queues a rebuild.
        if (c.trigger && c.object) {
            erase_value(b->triggers, &c);
        } else {
            erase_value(b->solids, &c);
            mark_dirty(*b);
        }
    }
    c.owner = nullptr;
    c.child_index = -1;
    c.touched_step = step_ + 1;
}

// Moves a collider without rebuilding its shape. A static one moves its own object, a trigger is
// placed from its body, and a solid is shifted inside the body's compound where there is one.
void PhysicsScene::update_collider_pose(ColliderProxy& c) {
    c.touched_step = step_ + 1;
    if (c.left_out || !c.built.shape) return;
    if (!c.owner) {
        place_static(c);
        if (c.where == Where::main) {
            world_->updateSingleAabb(c.object.get());
            wake_overlapping(*c.object);
        }
        return;
    }
    Vec3 old_p = c.rel_position;
    Quat old_q = c.rel_rotation;
    update_relative_pose(c);
    if (c.trigger) {
        if (!c.owner->build_dirty) place_triggers(*c.owner);
        return;
    }
    // A notice that leaves the relative pose exactly equal stops here, so it does not wake the
    // body.
    if (glm::all(glm::equal(old_p, c.rel_position)) && glm::all(glm::equal(old_q, c.rel_rotation))) return;
    BodyProxy& b = *c.owner;
    // A body with a single centred shape has no compound that could hold an offset, so it needs a
    // rebuild, as does a child whose index does not fit the present compound.
    if (b.build_dirty || !b.compound || c.child_index < 0 || c.child_index >= b.compound->getNumChildShapes()) {
        mark_dirty(b);
        return;
    }
    // A child collider moved on its body: move its shape in place. The mass properties stay as
    // they were computed when the body's colliders last changed.
    b.compound->updateChildTransform(c.child_index, to_bt(c.rel_position - b.com, c.rel_rotation), true);
    if (b.where == Where::main) world_->updateSingleAabb(b.rb.get());
    else if (b.where == Where::resting) resting_world_->updateSingleAabb(b.rb.get());
    b.touched_step = step_ + 1;
    wake(b);
}

void PhysicsScene::place_static(ColliderProxy& c) {
    const Transform& t = c.component->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (!finite(p) || !finite(q)) {
        Log::error(who(*c.component) + " is not at a finite position; it stays where it was");
        return;
    }
    // The object sits at the shape's centre, not at the transform's origin: at (5, 0, 0) without
    // rotation, a centre of (0, 1, 0) gives (5, 1, 0).
    c.object->setWorldTransform(to_bt(p + q * c.built.center, q));
}

void PhysicsScene::place_triggers(BodyProxy& b) {
    if (b.triggers.empty()) return;
    const btTransform& t = b.rb->getWorldTransform();
    // Bullet's transform is at the centre of mass, while triggers are measured from the object's
    // origin, so the offset is undone first. With com (0, 1, 0) and an unturned body at (0, 3, 0),
    // the origin is (0, 2, 0).
    btTransform object_pose(t.getBasis(), t.getOrigin() - t.getBasis() * to_bt(b.com));
    for (ColliderProxy* c : b.triggers) {
        if (c->where == Where::nowhere) continue;
        c->object->setWorldTransform(object_pose * to_bt(c->rel_position, c->rel_rotation));
        if (c->where == Where::main) world_->updateSingleAabb(c->object.get());
        else resting_world_->updateSingleAabb(c->object.get());
    }
}

void PhysicsScene::add_to(Where where, btCollisionObject& object, int group) {
    if (where == Where::main) {
        // Noted just before the pairs form, so check_layers can later tell whether the layers have
        // changed since.
        if (auto* tag = static_cast<ObjectTag*>(object.getUserPointer())) tag->layers = live_layers(*tag);
        world_->addCollisionObject(&object, group, mask_of(group));
    }
    if (where == Where::resting) resting_world_->addCollisionObject(&object, static_solid, all_groups);
    // Only colliders get their where set here; code that adds a rigid body sets the body's own.
    if (auto* tag = static_cast<ObjectTag*>(object.getUserPointer()); tag && tag->kind == ObjectTag::Kind::collider)
        static_cast<ColliderProxy*>(tag)->where = where;
}

// Takes where by reference and resets it, so a second call for the same object does nothing.
void PhysicsScene::remove_from_world(btCollisionObject& object, Where& where) {
    if (where == Where::main) world_->removeCollisionObject(&object);
    else if (where == Where::resting) resting_world_->removeCollisionObject(&object);
    where = Where::nowhere;
}

void PhysicsScene::wake_overlapping(const btCollisionObject& object) {
    // Something new appeared (shown, enabled, moved): sleepers it reaches must look again, so
    // that contacts and triggers with it begin.
    struct Collect : btBroadphaseAabbCallback {
        std::vector<BodyProxy*>& out;
        explicit Collect(std::vector<BodyProxy*>& o) : out(o) {}
        bool process(const btBroadphaseProxy* p) override {
            auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
            // A body may be listed twice, once through its shape and once through a trigger, so
            // wake has to put up with repeats.
            if (BodyProxy* b = owner_of(o->getUserPointer()); b && b->dynamic() && !o->isActive()) out.push_back(b);
            return true;
        }
    };
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    scratch_bodies_.clear();
    Collect collect(scratch_bodies_);
    broadphase_->aabbTest(lo, hi, collect);
    if (resting_count_ > 0) resting_broadphase_->aabbTest(lo, hi, collect);
    // Waking starts only after both tree walks are over and runs from its own list, which leaves
    // scratch_bodies_ free for whatever the waking calls.
    woken_scratch_.swap(scratch_bodies_);
    for (BodyProxy* b : woken_scratch_) wake(*b);
    woken_scratch_.clear();
}

// Bodies ---------------------------------------------------------------------------------------

void PhysicsScene::remove_body_objects(BodyProxy& b) {
    // A copy, so the walk holds even if remove_constraint changes b.joints.
    std::vector<JointProxy*> joints = b.joints;
    for (JointProxy* j : joints) {
        remove_constraint(*j);
        mark_dirty(*j);
    }
    // Has to come before remove_from_world, which resets where.
    if (b.where == Where::resting) --resting_count_;
    remove_from_world(*b.rb, b.where);
    for (ColliderProxy* c : b.triggers)
        if (c->object) remove_from_world(*c->object, c->where);
}

void PhysicsScene::apply_settings(BodyProxy& b) {
    Rigidbody& r = *b.component;
    btRigidBody& rb = *b.rb;
    b.built_kinematic = r.is_kinematic();
    // Read here and written back after setMassProps, because Bullet turns the static flag on for a
    // mass of 0 and a kinematic body would otherwise keep it.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.built_kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        // The inertia is stored for a mass of 1 and scaled here, so a new mass needs no rebuild:
        // 0.4 per unit at mass 5 gives 2.
        rb.setMassProps(r.mass(), to_bt(b.unit_inertia * r.mass()));
    }
    // Kinematic bodies keep off the static flag, so Bullet lets them sleep when left alone.
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    RigidbodyConstraints k = r.constraints();
    using C = RigidbodyConstraints;
    // A factor of 0 locks an axis and 1 leaves it free; FreezePositionY alone gives (1, 0, 1).
    b.linear_factor = btVector3(has_all(k, C::FreezePositionX) ? 0 : 1, has_all(k, C::FreezePositionY) ? 0 : 1,
                                has_all(k, C::FreezePositionZ) ? 0 : 1);
    b.angular_factor = btVector3(has_all(k, C::FreezeRotationX) ? 0 : 1, has_all(k, C::FreezeRotationY) ? 0 : 1,
                                 has_all(k, C::FreezeRotationZ) ? 0 : 1);
    rb.setLinearFactor(b.linear_factor);
    rb.setAngularFactor(b.angular_factor);
    if (!b.built_kinematic) {
        // Bullet applies factors to forces and impulses only; a locked axis must not drift on
        // a velocity that was already there.
        rb.setLinearVelocity(rb.getLinearVelocity() * b.linear_factor);
        rb.setAngularVelocity(rb.getAngularVelocity() * b.angular_factor);
    }
    // No gyroscopic term (so a torque changes the angular velocity by exactly I⁻¹·τ·dt), and
    // gravity per body.
    rb.setFlags(r.use_gravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
    // Comes after setMassProps, as Bullet turns the acceleration into a force with the current
    // mass. The flag above keeps the world from putting its own gravity in place of the zero when
    // the body is added.
    rb.setGravity(r.use_gravity() ? to_bt(gravity_) : btVector3(0, 0, 0));
    // Drag is the engine's own (applied before each step, see pre_step): Bullet's damping,
    // which follows a different rule, stays at 0.
    rb.setDamping(0, 0);
    rb.setSleepingThresholds(sleep_linear_threshold, sleep_angular_threshold);
}

void PhysicsScene::rebuild_body(BodyProxy& b) {
    Rigidbody& r = *b.component;
    b.build_dirty = false;
    // The body leaves its world before its shape changes, so no bounds or pairs of the old shape
    // stay behind. The rebuild puts it back into the main world, even if it was parked.
    remove_body_objects(b);

    mass_parts_.clear();
    for (ColliderProxy* c : b.solids) {
        // Measured again, because the body's object may have moved relative to its colliders since
        // they were attached.
        update_relative_pose(*c);
        mass_parts_.push_back({c->rel_position, c->rel_rotation, c->built.volume, c->built.unit_inertia});
    }
    // Computed for a mass of 1, which apply_settings scales later. Without a centre set by the
    // user, the centre is weighted by volume.
    MassProperties mp =
        compute_mass_properties(mass_parts_, 1.0f, r.has_center_of_mass_ ? &r.center_of_mass_ : nullptr);
    b.com = mp.center_of_mass;
    b.unit_inertia = mp.inertia;

    // The move also leaves b.compound null, which update_collider_pose reads as having no compound
    // to edit.
    if (b.compound) retired_compounds_.push_back(std::move(b.compound));
    // One shape centred on the centre of mass and square to the body needs no compound; and
    // only a plain convex shape gets Bullet's continuous collision (missiles, debris).
    bool single = b.solids.size() == 1 && !b.solids[0]->built.concave &&
                  glm::length(b.solids[0]->rel_position - b.com) < 1e-6f &&
                  std::fabs(std::fabs(b.solids[0]->rel_rotation.w) - 1) < 1e-7f;
    // Bullet needs some shape even here: a dynamic body without solids is still simulated, with
    // the inertia compute_mass_properties gives for zero volume.
    if (b.solids.empty()) {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        b.rb->setCollisionShape(b.empty.get());
    } else if (single) {
        // The shape is used directly, without an offset. A quaternion w of 1 and of -1 both mean
        // no turn, so the test above accepts either.
        b.solids[0]->child_index = 0;
        b.rb->setCollisionShape(b.solids[0]->built.shape.get());
    } else {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            ColliderProxy& c = *b.solids[i];
            c.child_index = static_cast<int>(i);
            // Children are placed from the centre of mass, which is where Bullet puts a body's
            // origin. Two equal boxes at x = 0 and x = 2 have their centre at 1 and so go in at -1
            // and +1.
            b.compound->addChildShape(to_bt(c.rel_position - b.com, c.rel_rotation), c.built.shape.get());
        }
        b.rb->setCollisionShape(b.compound.get());
    }
    apply_settings(b);

    btTransform pose;
    // Depends on b.com, so the pose can only be found after the mass properties.
    if (!pose_of(b, pose)) {
        Log::error(who(r) + " is not at a finite position; it is placed at the origin");
        pose.setIdentity();
    }
    b.rb->setWorldTransform(pose);
    // Both poses are set alike so the placement does not look like motion: unpark_near_moving
    // takes a kinematic body's travel from the gap between them.
    b.rb->setInterpolationWorldTransform(pose);
    b.rb->setInterpolationLinearVelocity(b.rb->getLinearVelocity());
    b.rb->setInterpolationAngularVelocity(b.rb->getAngularVelocity());

    bool detect = r.detect_collisions();
    if (b.dynamic() && !b.solids.empty()) {
        // Continuous collision for fast bodies: sweep once a step's motion passes half the
        // smallest extent.
        btVector3 lo, hi;
        b.rb->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 extent = hi - lo;
        // The slack on both sides is taken off to get the real extent. For 0.2 m, the sweep starts
        // at 0.1 m of motion in a step and uses a sphere of radius 0.08 m.
        float smallest = std::min({extent.x(), extent.y(), extent.z()}) - 2 * bounds_slack;
        b.rb->setCcdMotionThreshold(0.5f * smallest);
        b.rb->setCcdSweptSphereRadius(0.4f * smallest);
    } else {
        // A threshold of 0 turns Bullet's sweep off.
        b.rb->setCcdMotionThreshold(0);
    }

    // Group 0 has mask 0, so PairFilter refuses every pair with the body.
    if (b.solids.empty() || !detect) b.group = 0;
    else b.group = b.kinematic() ? kinematic_solid : dynamic_solid;
    // A dynamic body goes in even with group 0, since it still has to move; a kinematic one with
    // nothing to hit stays out.
    if (b.dynamic() || b.group != 0) {
        b.layers = live_layers(b);
        world_->addRigidBody(b.rb.get(), b.group, mask_of(b.group));
        b.where = Where::main;
    }
    if (detect)
        for (ColliderProxy* c : b.triggers) add_to(Where::main, *c->object, c->group);
    // Runs after the triggers are added, since it skips those in no world, and refreshes their
    // bounds at the new pose.
    place_triggers(b);

    if (b.where == Where::main) {
        if (b.sleep_requested) {
            b.rb->setActivationState(ISLAND_SLEEPING);
            // Speeds are cleared so that the body does not move off with an old velocity when
            // something wakes it.
            b.rb->setLinearVelocity(btVector3(0, 0, 0));
            b.rb->setAngularVelocity(btVector3(0, 0, 0));
        } else {
            b.rb->activate(true);
        }
        watch(b);
    }
    // remove_body_objects queued only the joints listed in b.joints; this also finds those that
    // name the body but are not in that list.
    for (auto& j : joints_)
        if (!j->dead && j->component &&
            (&j->component->game_object() == &r.game_object() || j->component->connected_body() == &r))
            mark_dirty(*j);
    b.touched_step = step_ + 1;
}

// Gives the world pose of the centre of mass, with the axes of the body's object. On a value that
// is not finite it returns false and leaves out untouched.
bool PhysicsScene::pose_of(const BodyProxy& b, btTransform& out) const {
    const Transform& t = b.component->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (!finite(p) || !finite(q)) return false;
    out = to_bt(p + q * b.com, q);
    return true;
}

void PhysicsScene::set_gravity(const Vec3& g) {
    // Kept besides the world's copy, because apply_settings reads it for bodies built later.
    gravity_ = g;
    world_->setGravity(to_bt(g));
    // Bullet only tells awake bodies; sleepers keep the old value unless told too.
    for (auto& b : bodies_)
        if (!b->dead && b->component->use_gravity()) {
            b->rb->setGravity(to_bt(g));
            // Parked bodies are woken too, so they respond to the new gravity; a body in no world
            // has nothing to wake.
            if (b->where != Where::nowhere) wake(*b);
        }
}

}  // namespace sky::physics_detail
