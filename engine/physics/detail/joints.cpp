// Hinge joints: the frames are fixed when the joint connects; the Bullet constraint is made
// whenever both bodies are in the simulated world, and taken away whenever either leaves it.
#include <algorithm>

#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/physics_scene.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"

namespace sky::physics_detail {

// Stores the hinge frame as seen from each body, using their poses at this moment, so the two
// frames coincide in the world now and the constraint later holds them together.
void PhysicsScene::record_frames(JointProxy& j) {
    HingeJoint& h = *j.component;
    Rigidbody* other = h.connected_body();
    // Cleared first, so every early return leaves a joint that rebuild_joint will not build.
    j.has_frames = false;
    if (!other) return;
    if (&other->game_object() == &h.game_object()) {
        Log::error("HingeJoint on '" + h.game_object().path() + "' cannot connect its own body to itself");
        return;
    }
    const Transform& ta = h.transform();
    const Transform& tb = other->transform();
    Vec3 axis = h.axis();
    // Normalising an axis of almost no length would give unusable numbers, so X stands in.
    axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(1, 0, 0);
    // Bullet's hinge turns about the frame's z axis.
    j.frame_a_position = h.anchor() * ta.lossy_scale();
    j.frame_a_rotation = glm::rotation(Vec3(0, 0, 1), axis);
    Vec3 world_p = ta.position() + ta.rotation() * j.frame_a_position;
    Quat world_q = ta.rotation() * j.frame_a_rotation;
    Quat inv_b = glm::inverse(tb.rotation());
    // With the other body unrotated at (2, 0, 0) and the pivot at (3, 0, 0), this gives (1, 0, 0).
    j.frame_b_position = inv_b * (world_p - tb.position());
    j.frame_b_rotation = inv_b * world_q;
    j.has_frames = finite(j.frame_b_position) && finite(j.frame_b_rotation) && finite(j.frame_a_position);
}

void PhysicsScene::remove_constraint(JointProxy& j) {
    if (!j.constraint) return;
    world_->removeConstraint(j.constraint.get());
    for (BodyProxy* b : {j.a, j.b}) {
        if (!b) continue;
        b->joints.erase(std::remove(b->joints.begin(), b->joints.end(), &j), b->joints.end());
        // A sleeping body would stay hanging where the hinge held it.
        if (!b->dead && b->where == Where::main) b->rb->activate(true);
    }
    j.constraint.reset();
    j.a = j.b = nullptr;
}

// Always takes the old constraint down first, so each return below leaves the joint unconnected
// until the next call.
void PhysicsScene::rebuild_joint(JointProxy& j) {
    remove_constraint(j);
    HingeJoint& h = *j.component;
    if (!j.has_frames || !h.is_active_and_enabled()) return;
    Rigidbody* ra = h.game_object().get_component<Rigidbody>();
    Rigidbody* rb = h.connected_body();
    if (!ra || !rb || !ra->proxy_ || !rb->proxy_ || ra == rb) return;
    BodyProxy& a = *ra->proxy_;
    BodyProxy& b = *rb->proxy_;
    if (a.build_dirty || b.build_dirty) return;  // comes back here once they are built
    if (a.where == Where::resting) unpark(a, true);
    if (b.where == Where::resting) unpark(b, true);
    // Asked again because the constraint needs both bodies in the main world, even after
    // unparking.
    if (a.where != Where::main || b.where != Where::main) return;
    // Frames were recorded from the object's origin, but Bullet measures from the centre of mass.
    // A pivot at (0, 1, 0) with com (0, 0.25, 0) becomes (0, 0.75, 0).
    btTransform in_a = to_bt(j.frame_a_position - a.com, j.frame_a_rotation);
    btTransform in_b = to_bt(j.frame_b_position - b.com, j.frame_b_rotation);
    j.constraint = std::make_unique<btHingeConstraint>(*a.rb, *b.rb, in_a, in_b, false);
    // Jointed bodies do not collide with each other.
    world_->addConstraint(j.constraint.get(), true);
    // Linked both ways, which remove_constraint needs to undo the joint on each body.
    j.a = &a;
    j.b = &b;
    a.joints.push_back(&j);
    b.joints.push_back(&j);
    wake(a);
    wake(b);
}

}  // namespace sky::physics_detail
