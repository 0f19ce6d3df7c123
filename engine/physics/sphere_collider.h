#pragma once
// A ball of the given radius; the object's largest scale axis scales it.
#include "engine/physics/collider.h"

namespace sky {

class SphereCollider : public Collider {
    SKY_COMPONENT(SphereCollider)
public:
    float radius() const { return radius_; }
    void set_radius(float radius);

    static void declare(TypeBuilder<SphereCollider>& t);

private:
    void describe(physics_detail::ShapeDesc& out) const override;
    float radius_ = 0.5f;
};

}  // namespace sky
