#pragma once
// Convex shapes whose bounds reach a little past the shape. Bullet tests each child of a
// compound against what it touches by their bare bounds, and drops the child's contacts the
// moment those bounds part. A body resting on a face is pushed out to exactly zero depth, so a
// rounding error or a teleport by a micrometre parts them, and the contact ends and begins
// again every few dozen steps. With the slack a child keeps its contacts for as long as a body
// of one shape does (Bullet gives every object's broadphase bounds the same kind of slack).
// Only culling reads the bounds: what touches is still decided on the shapes themselves.
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace sky::physics_detail {

// Metres the bounds reach past the shape on every side.
inline constexpr float bounds_slack = 0.02f;

template <class Shape>
class Slack : public Shape {
public:
    using Shape::Shape;
    void getAabb(const btTransform& t, btVector3& lo, btVector3& hi) const override {
        Shape::getAabb(t, lo, hi);
        const btVector3 pad(bounds_slack, bounds_slack, bounds_slack);
        lo -= pad;
        hi += pad;
    }
};

}  // namespace sky::physics_detail
