#pragma once
// The simulation side of the physics components: what each Rigidbody, Collider and HingeJoint
// stands for in Bullet while it is enabled on an active object.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btMotionState.h>

#include "engine/core/math.h"
#include "engine/physics/detail/shape_desc.h"
#include "engine/physics/detail/shape_factory.h"

namespace sky {
class Collider;
class HingeJoint;
class Rigidbody;
}  // namespace sky

namespace sky::physics_detail {

class PhysicsScene;
struct BodyProxy;
struct ColliderProxy;
struct JointProxy;

// Which Bullet world an object is in: the simulated one, the one of parked sleepers (only
// queried), or none.
enum class Where : std::uint8_t { nowhere, main, resting };

// Every Bullet collision object's user pointer points at one of these.
struct ObjectTag {
    enum class Kind : std::uint8_t { body, collider };
    explicit ObjectTag(Kind k) : kind(k) {}
    Kind kind;
    // The layers of its colliders, one bit each, as they were when its pairs were last sorted
    // out: a difference from the objects' layers now means a layer was changed since.
    std::uint32_t layers = 0;
};

// Bullet tells it, after each step, that an awake dynamic body moved.
class MovedState : public btMotionState {
public:
    explicit MovedState(BodyProxy& body) : body_(body) {}
    void getWorldTransform(btTransform& t) const override;
    void setWorldTransform(const btTransform& t) override;

private:
    BodyProxy& body_;
};

struct BodyProxy : ObjectTag {
    BodyProxy(PhysicsScene& s, Rigidbody& c);
    ~BodyProxy();

    PhysicsScene& scene;
    Rigidbody* component;
    MovedState motion{*this};
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;
    std::vector<ColliderProxy*> solids;  // index = child index in compound
    std::vector<ColliderProxy*> triggers;
    std::vector<JointProxy*> joints;     // built constraints that use this body
    Where where = Where::nowhere;
    int group = 0;

    Vec3 com{0, 0, 0};
    Vec3 unit_inertia{1, 1, 1};  // inertia per unit mass
    btVector3 linear_factor{1, 1, 1};
    btVector3 angular_factor{1, 1, 1};

    // Velocity changes waiting for the next step, world axes.
    Vec3 pending_dv{0, 0, 0};
    Vec3 pending_dw{0, 0, 0};
    Vec3 pre_step_velocity{0, 0, 0};
    std::int64_t pre_step_stamp = -1;

    bool dead = false;
    bool build_dirty = true;
    bool in_dirty = false;
    bool in_watch = false;
    bool sleep_requested = false;
    bool has_nested = false;          // another body may sit somewhere beneath this one
    bool nested_under_body = false;   // a body sits somewhere above this one
    std::int64_t touched_step = 0;    // moved or changed from outside the simulation
    std::int64_t moved_step = -1;     // written back by the simulation
    std::int64_t unparked_step = -1000000;

    std::int64_t kinematic_moved_stamp = -1;

    // Interpolation: the pose before the latest step that moved the body.
    Vec3 prev_position{0, 0, 0};
    Quat prev_rotation{1, 0, 0, 0};
    std::int64_t pose_step = -1;

    bool built_kinematic = false;  // as the body stands in Bullet now
    bool kinematic() const { return built_kinematic; }
    bool dynamic() const { return !built_kinematic; }
};

// Live colliders by serial.
using LiveColliders = std::unordered_map<std::uint32_t, ColliderProxy*>;

struct ColliderProxy : ObjectTag {
    ColliderProxy(PhysicsScene& s, Collider& c, std::uint32_t serial);
    ~ColliderProxy();

    PhysicsScene& scene;
    Collider* component;
    std::uint32_t serial;
    BodyProxy* owner = nullptr;
    int child_index = -1;
    BuiltShape built;
    bool trigger = false;  // as built
    Vec3 built_scale{1, 1, 1};
    // Standalone object: a static collider, or any trigger.
    std::unique_ptr<btCollisionObject> object;
    Where where = Where::nowhere;
    int group = 0;
    // Pose of the shape relative to the owner body's object (position along its axes).
    Vec3 rel_position{0, 0, 0};
    Quat rel_rotation{1, 0, 0, 0};

    bool dead = false;
    bool in_dirty = false;
    bool owner_dirty = true;
    bool shape_dirty = true;
    bool pose_dirty = true;
    bool left_out = false;  // a mesh under a body: logged once, not simulated
    std::int64_t touched_step = 0;

    // A disabled collider keeps its proxy (shape, Bullet object, map entry) for when it is
    // enabled again, so a prop going in and out of view allocates nothing: spare_of is the
    // collider while it waits, and live_node its entry in the map of live colliders.
    Collider* spare_of = nullptr;
    LiveColliders::node_type live_node;
    bool shape_kept = false;  // the shape may serve again: built from a description kept below
    ShapeDesc built_desc;
};

struct JointProxy {
    JointProxy(PhysicsScene& s, HingeJoint& c) : scene(s), component(&c) {}
    ~JointProxy();

    PhysicsScene& scene;
    HingeJoint* component;
    BodyProxy* a = nullptr;  // the joint's own body
    BodyProxy* b = nullptr;  // the connected body
    std::unique_ptr<btHingeConstraint> constraint;
    // The hinge frame (z along the axis) in each body object's frame, fixed at connection.
    bool has_frames = false;
    Vec3 frame_a_position{0}, frame_b_position{0};
    Quat frame_a_rotation{1, 0, 0, 0}, frame_b_rotation{1, 0, 0, 0};
    bool dead = false;
    bool in_dirty = false;
};

}  // namespace sky::physics_detail
