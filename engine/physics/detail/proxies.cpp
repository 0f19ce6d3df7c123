#include "engine/physics/detail/proxies.h"

#include "engine/physics/detail/physics_scene.h"
#include "engine/physics/rigidbody.h"

namespace sky::physics_detail {

void MovedState::getWorldTransform(btTransform& t) const {
    // Bullet reads this when it builds the body and for kinematic bodies each step: hand back
    // what the body already holds, so the engine alone decides where bodies are.
    if (body_.rb) t = body_.rb->getWorldTransform();
    else t.setIdentity();
}

void MovedState::setWorldTransform(const btTransform&) { body_.scene.on_body_moved(body_); }

BodyProxy::BodyProxy(PhysicsScene& s, Rigidbody& c) : ObjectTag(Kind::body), scene(s), component(&c) {}
BodyProxy::~BodyProxy() = default;

ColliderProxy::ColliderProxy(PhysicsScene& s, Collider& c, std::uint32_t id)
    : ObjectTag(Kind::collider), scene(s), component(&c), serial(id) {}
ColliderProxy::~ColliderProxy() = default;

JointProxy::~JointProxy() = default;

}  // namespace sky::physics_detail
