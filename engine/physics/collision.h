#pragma once
// What a collision callback is told about the other side of a contact.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace sky {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point;   // on the surface of the other collider
    Vec3 normal;  // unit, from the other collider toward this one
    float separation = 0;  // negative while the two overlap
};

struct Collision {
    Collision(Collider& self, Collider& other, Rigidbody* other_body)
        : self_(&self), other_(&other), body_(other_body) {}

    // The other side.
    Collider& collider() const { return *other_; }
    GameObject& game_object() const;
    Rigidbody* rigidbody() const { return body_; }
    const std::string& tag() const;
    // This side's collider (one of the receiver's own, or one of its body's).
    Collider& this_collider() const { return *self_; }

    // Filled on collision enter; empty on exit.
    std::vector<ContactPoint> contacts;
    // The other side's velocity minus this side's, as they were when the step began.
    Vec3 relative_velocity{0, 0, 0};

private:
    Collider* self_;
    Collider* other_;
    Rigidbody* body_;
};

}  // namespace sky
