/*
 * Supplies the box shape to the shared collider code: a size that passes the check is stored and
 * the change passed on, and a refused one leaves the old box.
 */
#include "engine/physics/box_collider.h"

#include "engine/physics/detail/shape_desc.h"

namespace sky {

SKY_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::declare(TypeBuilder<BoxCollider>& t) {
    declare_common(t);
    t.field("size", &BoxCollider::size_);
}

void BoxCollider::set_size(const Vec3& size) {
    if (!accept_size(size, "size")) return;
    size_ = size;
    shape_changed();
}

void BoxCollider::describe(physics_detail::ShapeDesc& out) const {
    out.kind = physics_detail::ShapeDesc::Kind::Box;
    out.center = center();
    out.size = size_;
}

}  // namespace sky
