#include "engine/physics/detail/stepped_world.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace sky::physics_detail {

bool SteppedWorld::keep_out(const btCollisionObject& object) {
    return !btRigidBody::upcast(&object) && object.isStaticObject() && !object.isActive();
}

void SteppedWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    object->setUserIndex3(static_cast<int>(order_.size()));
    order_.push_back(object);
    if (!keep_out(*object)) {
        // Bullet appends it: it comes last in the model too, so the order holds.
        btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
        return;
    }
    // What Bullet does to add an object, less the list.
    btVector3 lo, hi;
    btTransform pose = object->getWorldTransform();
    object->getCollisionShape()->getAabb(pose, lo, hi);
    object->setWorldArrayIndex(-1);
    object->setBroadphaseHandle(getBroadphase()->createProxy(lo, hi, object->getCollisionShape()->getShapeType(),
                                                             object, group, mask, m_dispatcher1));
    // What the step's walks over the list would leave on a static object.
    object->setIslandTag(-1);
    object->setCompanionId(-2);
    object->setHitFraction(1);
    ++kept_out_;
}

void SteppedWorld::removeCollisionObject(btCollisionObject* object) {
    if (btRigidBody* body = btRigidBody::upcast(object)) {
        removeRigidBody(body);
        return;
    }
    forget(*object);
    if (object->getWorldArrayIndex() >= 0) {
        btCollisionWorld::removeCollisionObject(object);
        restore_order();
        return;
    }
    // What Bullet does to remove an object, less the list.
    if (btBroadphaseProxy* proxy = object->getBroadphaseHandle()) {
        getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, m_dispatcher1);
        getBroadphase()->destroyProxy(proxy, m_dispatcher1);
        object->setBroadphaseHandle(nullptr);
    }
    --kept_out_;
    restore_order();
}

void SteppedWorld::removeRigidBody(btRigidBody* body) {
    forget(*body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
    restore_order();
}

void SteppedWorld::forget(btCollisionObject& object) {
    // Bullet moves its last object into the gap.
    auto at = static_cast<std::size_t>(object.getUserIndex3());
    btCollisionObject* last = order_.back();
    order_[at] = last;
    last->setUserIndex3(static_cast<int>(at));
    order_.pop_back();
    object.setUserIndex3(-1);
}

void SteppedWorld::restore_order() {
    // Bullet may have moved its list's last object into the gap, and the model's last object
    // may have moved up: at most two are out of place, so an insertion pass moves little.
    btCollisionObjectArray& list = m_collisionObjects;
    for (int k = 1; k < list.size(); ++k) {
        btCollisionObject* x = list[k];
        int j = k;
        for (; j > 0 && list[j - 1]->getUserIndex3() > x->getUserIndex3(); --j) {
            list[j] = list[j - 1];
            list[j]->setWorldArrayIndex(j);
        }
        if (j != k) {
            list[j] = x;
            x->setWorldArrayIndex(j);
        }
    }
}

}  // namespace sky::physics_detail
