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
    btCollisionObject* renumbered = forget(*object);
    if (const int gap = object->getWorldArrayIndex(); gap >= 0) {
        btCollisionWorld::removeCollisionObject(object);
        restore_order(gap, renumbered);
        return;
    }
    // What Bullet does to remove an object, less the list.
    if (btBroadphaseProxy* proxy = object->getBroadphaseHandle()) {
        getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, m_dispatcher1);
        getBroadphase()->destroyProxy(proxy, m_dispatcher1);
        object->setBroadphaseHandle(nullptr);
    }
    --kept_out_;
    restore_order(-1, renumbered);
}

void SteppedWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    note_moving(body);
}

void SteppedWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    note_moving(body);
}

void SteppedWorld::note_moving(btRigidBody* body) {
    const int last = m_nonStaticRigidBodies.size() - 1;
    body->setUserIndex2(last >= 0 && m_nonStaticRigidBodies[last] == body ? last : -1);
}

void SteppedWorld::removeRigidBody(btRigidBody* body) {
    btCollisionObject* renumbered = forget(*body);
    // Bullet's removal, with the body's place in the moving bodies' list known instead of
    // searched for: the same swap of the last one into the gap.
    btAlignedObjectArray<btRigidBody*>& moving = m_nonStaticRigidBodies;
    int at = body->getUserIndex2();
    if (at < 0 || at >= moving.size() || moving[at] != body) at = moving.findLinearSearch(body);
    if (at < moving.size()) {
        moving.swap(at, moving.size() - 1);
        moving.pop_back();
        if (at < moving.size()) moving[at]->setUserIndex2(at);
    }
    body->setUserIndex2(-1);
    const int gap = body->getWorldArrayIndex();
    btCollisionWorld::removeCollisionObject(body);
    restore_order(gap, renumbered);
}

btCollisionObject* SteppedWorld::forget(btCollisionObject& object) {
    // Bullet moves its last object into the gap.
    auto at = static_cast<std::size_t>(object.getUserIndex3());
    btCollisionObject* last = order_.back();
    order_[at] = last;
    last->setUserIndex3(static_cast<int>(at));
    order_.pop_back();
    object.setUserIndex3(-1);
    return last == &object ? nullptr : last;
}

void SteppedWorld::restore_order(int gap, btCollisionObject* renumbered) {
    // The list was in the model's order. Bullet moved its last object into the gap, and the
    // model moved its last object (renumbered) to the removed one's place: one of the two may
    // now be out of place, and it alone is moved to where it belongs.
    settle(gap);
    if (renumbered && renumbered->getWorldArrayIndex() >= 0) settle(renumbered->getWorldArrayIndex());
}

void SteppedWorld::settle(int k) {
    btCollisionObjectArray& list = m_collisionObjects;
    const int n = list.size();
    if (k < 0 || k >= n) return;
    btCollisionObject* x = list[k];
    const int key = x->getUserIndex3();
    auto before = [&](int i) { return list[i]->getUserIndex3() < key; };
    if (k > 0 && !before(k - 1)) {
        // Back towards the front: the first place after everything that comes before it.
        int lo = 0, hi = k - 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (before(mid)) lo = mid + 1;
            else hi = mid;
        }
        for (int j = k; j > lo; --j) {
            list[j] = list[j - 1];
            list[j]->setWorldArrayIndex(j);
        }
        list[lo] = x;
        x->setWorldArrayIndex(lo);
    } else if (k + 1 < n && before(k + 1)) {
        // On towards the back: the last place before everything that comes after it.
        int lo = k + 1, hi = n - 1;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (before(mid)) lo = mid;
            else hi = mid - 1;
        }
        for (int j = k; j < lo; ++j) {
            list[j] = list[j + 1];
            list[j]->setWorldArrayIndex(j);
        }
        list[lo] = x;
        x->setWorldArrayIndex(lo);
    }
}

}  // namespace sky::physics_detail
