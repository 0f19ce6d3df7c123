#pragma once
// The simulated Bullet world, with its static colliders kept out of the object list it walks.
//
// Bullet walks its whole object list several times a step (bounds, islands, kinematic state),
// static objects included, though for a static object at rest each of those walks does nothing.
// Such objects are kept in the broadphase only: contacts, ray casts and queries all reach
// objects through the broadphase, so they are found as before, and a step costs what moves,
// not the size of the city. The list keeps the other objects in exactly the order Bullet's own
// list would hold them (as if the static ones were still in it), so every step gives the very
// same results.
#include <vector>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace sky::physics_detail {

class SteppedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;

    // Every object in the world, the ones kept out of the list included.
    int object_count() const { return getNumCollisionObjects() + kept_out_; }
    int kept_out_count() const { return kept_out_; }

private:
    // Static, not a body, and at rest: nothing a step does touches it.
    static bool keep_out(const btCollisionObject& object);
    // Takes the object out of the model of Bullet's list, the way Bullet takes one out.
    void forget(btCollisionObject& object);
    // Puts the list back in the model's order after Bullet took an object out of it.
    void restore_order();

    // Bullet's list as it would stand with every object in it; each object's user index 3 is
    // its place here.
    std::vector<btCollisionObject*> order_;
    int kept_out_ = 0;
};

}  // namespace sky::physics_detail
