/*
 * Passes a joint's enabling, disabling and change of body on to the physics scene, which does the
 * joining. Nothing here assigns proxy_; the scene, a friend of the class, can, so each use tests
 * it first. Removal hangs on the same test in on_disable and in the destructor.
 */
#include "engine/physics/hinge_joint.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/physics_scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sky {

SKY_REGISTER_COMPONENT(HingeJoint)

void HingeJoint::declare(TypeBuilder<HingeJoint>& t) {
    t.field("connected_body", &HingeJoint::connected_body_);
    t.field("anchor", &HingeJoint::anchor_);
    t.field("axis", &HingeJoint::axis_);
}

HingeJoint::~HingeJoint() {
    if (proxy_) proxy_->scene.remove_joint(*this);
}

void HingeJoint::awake() {
    // A joint needs a body of its own to act on.
    if (!game_object().get_component<Rigidbody>()) game_object().add_component<Rigidbody>();
}

void HingeJoint::on_enable() { physics_world(engine()).scene().add_joint(*this); }

void HingeJoint::on_disable() {
    if (proxy_) proxy_->scene.remove_joint(*this);
}

void HingeJoint::set_connected_body(Rigidbody* body) {
    // The reference changes before the scene is told, so joint_changed finds the new body, or none
    // after a null.
    connected_body_.reset(body);
    if (proxy_) proxy_->scene.joint_changed(*proxy_);
}

void HingeJoint::set_anchor(const Vec3& anchor) {
    if (!physics_detail::finite(anchor)) {
        Log::error("HingeJoint on '" + game_object().path() + "': anchor refused; it is not finite");
        return;
    }
    anchor_ = anchor;
}

void HingeJoint::set_axis(const Vec3& axis) {
    if (!physics_detail::finite(axis) || glm::length(axis) < 1e-6f) {
        Log::error("HingeJoint on '" + game_object().path() + "': axis refused; it must be finite and not zero");
        return;
    }
    axis_ = axis;
}

bool HingeJoint::is_connected() const {
    if (!proxy_) return false;
    proxy_->scene.flush();
    // The flush runs scene code that can reach proxy_, hence the second test before it is used
    // again.
    return proxy_ && proxy_->scene.joint_active(*proxy_);
}

}  // namespace sky
