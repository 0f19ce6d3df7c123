#pragma once
// Base of the collider shapes. A collider belongs to the nearest enabled rigid body on its own
// object or above it; with none, it is static. A trigger collider reports overlaps instead of
// pushing (when at least one side has a rigid body, kinematic or not). Changes to the shape,
// the trigger flag or the enabled flag take effect at the next fixed step; hiding, disabling
// or destroying it takes it out of the world without any further callback.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/type_builder.h"

namespace sky {

class Rigidbody;

namespace physics_detail {
struct ColliderProxy;
struct ShapeDesc;
class PhysicsScene;
}  // namespace physics_detail

class Collider : public Component {
    SKY_COMPONENT(Collider)
public:
    ~Collider() override;

    bool is_trigger() const { return is_trigger_; }
    void set_is_trigger(bool on);
    // Offset of the shape from the object's origin, in the object's own (scaled) axes.
    const Vec3& center() const { return center_; }
    void set_center(const Vec3& center);
    // The body this collider belongs to, or null when it is static.
    Rigidbody* attached_rigidbody() const;

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_transform_changed() override;
    void on_transform_parent_changed() override;

protected:
    Collider() = default;
    // Derived setters call this after changing the shape.
    void shape_changed();
    bool accept_size(float v, const char* what) const;
    bool accept_size(const Vec3& v, const char* what) const;

    template <class T>
    static void declare_common(TypeBuilder<T>& t) {
        t.field("is_trigger", &Collider::is_trigger_);
        t.field("center", &Collider::center_);
    }

private:
    friend class physics_detail::PhysicsScene;
    // The shape in the collider's own frame, before the object's scale.
    virtual void describe(physics_detail::ShapeDesc& out) const = 0;

    bool is_trigger_ = false;
    Vec3 center_{0, 0, 0};
    physics_detail::ColliderProxy* proxy_ = nullptr;
    physics_detail::ColliderProxy* spare_ = nullptr;  // kept while disabled, for when it comes back
};

}  // namespace sky
