#pragma once
// A capsule along one local axis: height is the whole length, end caps included (never less
// than twice the radius).
#include <string>
#include <vector>

#include "engine/physics/collider.h"

namespace sky {

enum class CapsuleDirection { X, Y, Z };

template <>
struct EnumNames<CapsuleDirection> {
    static std::vector<std::string> names() { return {"X", "Y", "Z"}; }
};

class CapsuleCollider : public Collider {
    SKY_COMPONENT(CapsuleCollider)
public:
    float radius() const { return radius_; }
    void set_radius(float radius);
    float height() const { return height_; }
    void set_height(float height);
    CapsuleDirection direction() const { return direction_; }
    void set_direction(CapsuleDirection direction);

    static void declare(TypeBuilder<CapsuleCollider>& t);

private:
    void describe(physics_detail::ShapeDesc& out) const override;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace sky
