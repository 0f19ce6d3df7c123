#pragma once
// The Bullet side of a PhysicsWorld: the simulated world, a second world that only holds parked
// sleepers (so they cost nothing per step), and the proxies of the physics components.
//
// Cost model: per step, work is done only for bodies that are awake (their list is kept from
// Bullet's own reports of moving bodies), for kinematic bodies that were moved, and for things
// changed since the last step. A body that falls asleep (or is put to sleep) leaves the
// simulated world for the resting one; any awake body whose swept bounds reach it brings it
// back, with whatever touches it, before the step in which they could meet.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "engine/core/ref.h"
#include "engine/physics/collision.h"
#include "engine/physics/detail/contact_tracker.h"
#include "engine/physics/detail/mass_properties.h"
#include "engine/physics/detail/proxies.h"
#include "engine/physics/detail/region_broadphase.h"
#include "engine/physics/detail/stepped_world.h"
#include "engine/physics/layer_collision_matrix.h"
#include "engine/physics/physics_world.h"

namespace sky::physics_detail {

class PhysicsScene {
public:
    PhysicsScene();
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // Components entering and leaving the simulation.
    void add_body(Rigidbody& body);
    void remove_body(Rigidbody& body);
    void add_collider(Collider& collider);
    void remove_collider(Collider& collider);
    // A collider with a spare proxy is going away for good.
    void drop_spare(Collider& collider);
    // Makes a spare proxy for a collider that is not enabled yet.
    void prepare_spare(Collider& collider);
    void add_joint(HingeJoint& joint);
    void remove_joint(HingeJoint& joint);

    // Change notices from the components.
    void body_settings_changed(BodyProxy& b, bool rebuild);
    void body_transform_changed(BodyProxy& b);
    void body_parent_changed(BodyProxy& b);
    void collider_changed(ColliderProxy& c, bool owner_too);
    void collider_transform_changed(ColliderProxy& c);
    void joint_changed(JointProxy& j);

    // Body state.
    void set_velocity(BodyProxy& b, const Vec3& v);
    void set_angular_velocity(BodyProxy& b, const Vec3& w);
    void add_velocity_change(BodyProxy& b, const Vec3& dv, const Vec3& dw);
    void wake(BodyProxy& b);
    void sleep(BodyProxy& b);
    bool is_sleeping(const BodyProxy& b) const;
    bool joint_active(const JointProxy& j) const { return j.constraint != nullptr; }

    // Applies every pending change (done before each step and each query); a query in a world
    // with nothing pending, the common case of many casts in a row, costs only the look.
    void flush() {
        if (matrix_changed_ || has_dead_ || !refilter_queue_.empty() || !dirty_colliders_.empty() ||
            !dirty_bodies_.empty() || !dirty_joints_.empty() || !retired_shapes_.empty() || !retired_compounds_.empty())
            flush_pending();
    }
    void step(float dt);

    Vec3 gravity() const { return gravity_; }
    void set_gravity(const Vec3& g);
    std::int64_t step_count() const { return step_; }

    // Layer pairs that never touch. The broadphase leaves their pairs out, so they cost
    // nothing; a change is sorted out at the next flush.
    const LayerCollisionMatrix& layer_collisions() const { return layer_matrix_; }
    void set_layer_collisions(const LayerCollisionMatrix& m);
    // The layers of an object's colliders as they are now, one bit each.
    std::uint32_t live_layers(const ObjectTag& tag) const;
    // Whether two objects, or two colliders, with these layers may touch.
    bool objects_meet(const ObjectTag& a, const ObjectTag& b) const;
    bool colliders_meet(const ColliderProxy& a, const ColliderProxy& b) const;

    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                      std::uint32_t layer_mask, bool hit_triggers, const RayRegion* region = nullptr);
    void gather_ray_region(const Vec3& lo, const Vec3& hi, RayRegion& region);
    // False only when the ray from origin to origin + reach lies in the region and no leaf of
    // it that holds a collider the ray could report is near enough for Bullet's walk to hand to
    // a callback.
    bool near_region_leaf(const RayRegion& region, const Vec3& origin, const Vec3& reach, std::uint32_t layer_mask,
                          bool hit_triggers) const;
    // Both worlds' broadphase bounds together; false when neither holds anything.
    bool world_bounds(btVector3& lo, btVector3& hi) const;
    std::vector<Collider*> overlap_sphere(const Vec3& center, float radius, std::uint32_t layer_mask,
                                          bool hit_triggers);

    // Used by Bullet callbacks.
    void on_body_moved(BodyProxy& b);
    ColliderProxy* collider_at(const btCollisionObject* object, int child_index) const;
    BodyProxy* owner_body(const btCollisionObject* object) const;

private:
    void flush_pending();
    // Registration and rebuilding.
    BodyProxy* resolve_owner(Collider& c) const;
    void mark_dirty(ColliderProxy& c);
    void mark_dirty(BodyProxy& b);
    void mark_dirty(JointProxy& j);
    void refresh_collider(ColliderProxy& c);
    void rebuild_shape(ColliderProxy& c, const Vec3& scale);
    void attach(ColliderProxy& c, BodyProxy* owner);
    void detach(ColliderProxy& c);
    void update_relative_pose(ColliderProxy& c);
    void update_collider_pose(ColliderProxy& c);
    void place_static(ColliderProxy& c);
    void place_triggers(BodyProxy& b);
    void rebuild_body(BodyProxy& b);
    void apply_settings(BodyProxy& b);
    void remove_body_objects(BodyProxy& b);
    void add_to(Where where, btCollisionObject& object, int group);
    void remove_from_world(btCollisionObject& object, Where& where);
    void wake_overlapping(const btCollisionObject& object);
    // Layers: drop the object's pairs that may no longer form and form those that now may.
    void refilter(btCollisionObject& object);
    void refilter_all();
    void form_pairs(btCollisionObject& object);
    void check_layers(BodyProxy& b);
    void queue_refilter(btCollisionObject& object);
    bool in_main_world(const btCollisionObject& object) const;
    void mark_nested(BodyProxy& b);
    void purge();

    // Joints.
    void record_frames(JointProxy& j);
    void rebuild_joint(JointProxy& j);
    void remove_constraint(JointProxy& j);

    // Stepping.
    void watch(BodyProxy& b);
    void pre_step(float dt);
    void post_step();
    void write_back(BodyProxy& b);
    void sync_nested(BodyProxy& b);
    void teleport_from_transform(BodyProxy& b);
    bool pose_of(const BodyProxy& b, btTransform& out) const;

    // Parking.
    bool parkable(const BodyProxy& b) const;
    void park(BodyProxy& b);
    // Parks the bodies gathered in parking_, in their order.
    void park_all();
    void unpark(BodyProxy& b, bool wake_it);
    void unpark_near(const btVector3& lo, const btVector3& hi);
    void unpark_near_moving(BodyProxy& b, float dt);

    void tidy_fixed_tree();
    // Contacts and callbacks.
    void scan_contacts();
    void drop_ignored(btPersistentManifold& m);
    bool resting(std::uint32_t serial) const;
    void gather_points(const PairKey& key, std::vector<ContactPoint>& on_lo, std::vector<ContactPoint>& on_hi);
    Vec3 pre_step_velocity(const ColliderProxy& c) const;
    void deliver_events();
    bool event_still_valid(const Ref<Collider>& a, std::uint32_t sa, const Ref<Collider>& b, std::uint32_t sb) const;

    // Bullet.
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<RegionBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<SteppedWorld> world_;
    std::unique_ptr<RegionBroadphase> resting_broadphase_;
    std::unique_ptr<btCollisionWorld> resting_world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btOverlapFilterCallback> no_pairs_;

    LayerCollisionMatrix layer_matrix_;
    bool any_ignored_ = false;   // some pair of layers does not collide
    bool matrix_changed_ = false;
    std::vector<btCollisionObject*> refilter_queue_;

    Vec3 gravity_;
    std::int64_t step_ = 0;
    float dt_ = 0.02f;
    int resting_count_ = 0;
    int fixed_settled_ = 0;  // fixed leaves in the broadphase when its tree was last balanced
    std::uint32_t next_serial_ = 1;

    std::vector<std::unique_ptr<BodyProxy>> bodies_;
    LiveColliders live_colliders_;
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    std::vector<std::unique_ptr<JointProxy>> joints_;
    bool has_dead_ = false;

    std::vector<ColliderProxy*> dirty_colliders_;
    std::vector<ColliderProxy*> dirty_scratch_;
    std::vector<BodyProxy*> dirty_bodies_;
    std::vector<JointProxy*> dirty_joints_;
    std::vector<BuiltShape> retired_shapes_;
    std::vector<MassPart> mass_parts_;  // rebuild_body's, kept between calls
    std::vector<std::unique_ptr<btCollisionShape>> retired_compounds_;

    std::vector<BodyProxy*> watch_;     // awake, or asleep and not yet parked
    std::vector<BodyProxy*> moved_;     // written by Bullet during the step
    std::vector<BodyProxy*> kinematic_moved_;
    std::vector<BodyProxy*> scratch_bodies_;
    std::vector<BodyProxy*> unpark_queue_;
    std::vector<BodyProxy*> parking_;
    std::vector<btBroadphaseProxy*> parking_proxies_;
    std::vector<ColliderProxy*> parking_triggers_;
    std::vector<BodyProxy*> woken_scratch_;
    bool moved_nested_ = false;

    // Contacts.
    struct FoundPair {
        PairKey key;
        ColliderProxy* lo;
        ColliderProxy* hi;
        const btPersistentManifold* manifold;
    };
    ContactTracker tracker_;
    std::vector<FoundPair> found_;
    std::vector<ContactTracker::Change> changes_;
    struct Event {
        bool trigger;
        bool enter;
        Ref<Collider> a, b;
        std::uint32_t serial_a, serial_b;
        std::vector<ContactPoint> points_a, points_b;  // as each side sees them
        Vec3 velocity_a, velocity_b;
    };
    std::vector<Event> events_;
    std::size_t event_count_ = 0;
    std::vector<Ref<Component>> targets_;
};

}  // namespace sky::physics_detail
