#pragma once
// A box of the given full size, centred on center.
#include "engine/physics/collider.h"

namespace sky {

class BoxCollider : public Collider {
    SKY_COMPONENT(BoxCollider)
public:
    const Vec3& size() const { return size_; }
    void set_size(const Vec3& size);

    static void declare(TypeBuilder<BoxCollider>& t);

private:
    void describe(physics_detail::ShapeDesc& out) const override;
    Vec3 size_{1, 1, 1};
};

}  // namespace sky
