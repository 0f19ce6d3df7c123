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
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;

    // Every object in the world, the ones kept out of the list included.
    int object_count() const { return getNumCollisionObjects() + kept_out_; }
    int kept_out_count() const { return kept_out_; }

private:
    // Static, not a body, and at rest: nothing a step does touches it.
    static bool keep_out(const btCollisionObject& object);
    // Takes the object out of the model of Bullet's list, the way Bullet takes one out; the
    // object given the removed one's place, if another.
    btCollisionObject* forget(btCollisionObject& object);
    // Puts the list back in the model's order after Bullet took an object out of it at gap.
    void restore_order(int gap, btCollisionObject* renumbered);
    // Moves the object at k, the only one out of order, to its place.
    void settle(int k);
    // Keeps a body's place in Bullet's list of moving bodies (user index 2), so that taking it
    // out needs no search.
    void note_moving(btRigidBody* body);

    // Bullet's list as it would stand with every object in it; each object's user index 3 is
    // its place here. Taking an object out costs what it moves, not the length of the list.
    std::vector<btCollisionObject*> order_;
    int kept_out_ = 0;
};

}  // namespace sky::physics_detail
