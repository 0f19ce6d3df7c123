#pragma once
// Joins this object's rigid body (added if missing) to a connected body. At the moment of
// connection the joint records where the two bodies stand relative to each other; from then on
// it holds them there, leaving only a swing about the axis through the anchor. With no connected
// body (never set, cleared, or destroyed) it holds nothing and the body moves freely.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"

namespace sky {

class Rigidbody;

namespace physics_detail {
struct JointProxy;
class PhysicsScene;
}  // namespace physics_detail

class HingeJoint : public Component {
    SKY_COMPONENT(HingeJoint)
public:
    ~HingeJoint() override;

    Rigidbody* connected_body() const { return connected_body_.get(); }
    // Connects (recording the present relative placement) or, with null, disconnects.
    void set_connected_body(Rigidbody* body);
    // In this object's local space; both are read at the moment of connection.
    const Vec3& anchor() const { return anchor_; }
    void set_anchor(const Vec3& anchor);
    const Vec3& axis() const { return axis_; }
    void set_axis(const Vec3& axis);
    // True while the joint is acting in the simulation.
    bool is_connected() const;

    static void declare(TypeBuilder<HingeJoint>& t);

    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    friend class physics_detail::PhysicsScene;

    Ref<Rigidbody> connected_body_;
    Vec3 anchor_{0, 0, 0};
    Vec3 axis_{1, 0, 0};
    physics_detail::JointProxy* proxy_ = nullptr;
};

}  // namespace sky
