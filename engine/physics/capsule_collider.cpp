/*
 * Supplies the capsule shape to the shared collider code: setters store accepted values and
 * announce the change, and describe copies them out unscaled.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/physics/detail/shape_desc.h"

namespace sky {

SKY_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::declare(TypeBuilder<CapsuleCollider>& t) {
    declare_common(t);
    t.field("radius", &CapsuleCollider::radius_);
    t.field("height", &CapsuleCollider::height_);
    t.field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::set_radius(float radius) {
    if (!accept_size(radius, "radius")) return;
    radius_ = radius;
    shape_changed();
}

void CapsuleCollider::set_height(float height) {
    // Height is not compared with the radius here, so the two can be set in either order.
    if (!accept_size(height, "height")) return;
    height_ = height;
    shape_changed();
}

void CapsuleCollider::set_direction(CapsuleDirection direction) {
    direction_ = direction;
    shape_changed();
}

void CapsuleCollider::describe(physics_detail::ShapeDesc& out) const {
    out.kind = physics_detail::ShapeDesc::Kind::Capsule;
    out.center = center();
    out.radius = radius_;
    out.height = height_;
    // The enum order is the axis index: X gives 0, Y 1, Z 2.
    out.axis = static_cast<int>(direction_);
}

}  // namespace sky
