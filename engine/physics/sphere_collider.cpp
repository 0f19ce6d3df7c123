/*
 * Declares the ball's radius as a field, guards changes to it, and copies the shape into a neutral
 * description.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/physics/detail/shape_desc.h"

namespace sky {

SKY_REGISTER_COMPONENT(SphereCollider)

void SphereCollider::declare(TypeBuilder<SphereCollider>& t) {
    declare_common(t);
    t.field("radius", &SphereCollider::radius_);
}

void SphereCollider::set_radius(float radius) {
    if (!accept_size(radius, "radius")) return;
    radius_ = radius;
    // Reached only after an accepted radius is stored; a refused one changes nothing.
    shape_changed();
}

void SphereCollider::describe(physics_detail::ShapeDesc& out) const {
    out.kind = physics_detail::ShapeDesc::Kind::Sphere;
    out.center = center();
    out.radius = radius_;
}

}  // namespace sky
