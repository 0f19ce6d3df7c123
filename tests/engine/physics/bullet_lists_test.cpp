// The engine's Bullet world and pair cache against Bullet's own: however objects come and go,
// the lists a step walks stand in exactly the order Bullet's would.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/detail/region_broadphase.h"
#include "engine/physics/detail/stepped_world.h"

namespace sky::physics_detail {
namespace {

// Bullet's parts for one world.
struct Parts {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    RegionBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
};

// One object in both worlds: a static collider at rest or a body, the same shape and pose.
struct Twin {
    std::unique_ptr<btCollisionObject> ours, theirs;
};

std::unique_ptr<btCollisionObject> make(bool body, const btTransform& pose, btCollisionShape& shape) {
    if (!body) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setWorldTransform(pose);
        o->setActivationState(ISLAND_SLEEPING);
        return o;
    }
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape, btVector3(1, 1, 1));
    info.m_startWorldTransform = pose;
    return std::make_unique<btRigidBody>(info);
}

template <typename Array>
std::vector<const void*> as_list(const Array& a) {
    std::vector<const void*> out;
    for (int i = 0; i < a.size(); ++i) out.push_back(a[i]);
    return out;
}

// Random adds and removals of statics and bodies: the engine's list is Bullet's with the
// statics left out, and the moving bodies' list is Bullet's, after every change.
TEST(BulletLists, ObjectsComingAndGoingKeepBulletsOrder) {
    Parts a, b;
    SteppedWorld ours(&a.dispatcher, &a.broadphase, &a.solver, &a.config);
    btDiscreteDynamicsWorld theirs(&b.dispatcher, &b.broadphase, &b.solver, &b.config);
    btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
    std::mt19937 random(5);
    std::vector<Twin> in;
    std::vector<const btCollisionObject*> statics_ours;
    auto check = [&] {
        std::vector<const void*> expected, expected_moving;
        for (int i = 0; i < theirs.getCollisionObjectArray().size(); ++i) {
            const btCollisionObject* t = theirs.getCollisionObjectArray()[i];
            for (const Twin& w : in)
                if (w.theirs.get() == t && (btRigidBody::upcast(t) || !t->isStaticObject())) expected.push_back(w.ours.get());
        }
        for (int i = 0; i < theirs.getNonStaticRigidBodies().size(); ++i)
            for (const Twin& w : in)
                if (w.theirs.get() == theirs.getNonStaticRigidBodies()[i]) expected_moving.push_back(w.ours.get());
        ASSERT_EQ(as_list(ours.getCollisionObjectArray()), expected);
        ASSERT_EQ(as_list(ours.getNonStaticRigidBodies()), expected_moving);
        for (int i = 0; i < ours.getCollisionObjectArray().size(); ++i)
            ASSERT_EQ(ours.getCollisionObjectArray()[i]->getWorldArrayIndex(), i);
        ASSERT_EQ(ours.object_count(), static_cast<int>(in.size()));
    };
    for (int round = 0; round < 600; ++round) {
        const bool add = in.size() < 8 || random() % 5 < 3;
        if (add) {
            const bool body = random() % 2 == 0;
            btTransform pose(btQuaternion::getIdentity(), btVector3(static_cast<float>(random() % 50), 0, 0));
            Twin w{make(body, pose, shape), make(body, pose, shape)};
            if (body) {
                ours.addRigidBody(static_cast<btRigidBody*>(w.ours.get()));
                theirs.addRigidBody(static_cast<btRigidBody*>(w.theirs.get()));
            } else {
                ours.addCollisionObject(w.ours.get(), 1, -1);
                theirs.addCollisionObject(w.theirs.get(), 1, -1);
            }
            in.push_back(std::move(w));
        } else {
            const std::size_t k = random() % in.size();
            ours.removeCollisionObject(in[k].ours.get());
            theirs.removeCollisionObject(in[k].theirs.get());
            in.erase(in.begin() + static_cast<std::ptrdiff_t>(k));
        }
        check();
        if (HasFatalFailure()) return;
    }
    ASSERT_GT(ours.kept_out_count(), 0);
    for (Twin& w : in) {
        ours.removeCollisionObject(w.ours.get());
        theirs.removeCollisionObject(w.theirs.get());
    }
}

// Many proxies' pairs taken out at once leave the pairs that remain in the very order taking
// them out proxy by proxy leaves them.
TEST(BulletLists, PairsTakenOutTogetherStandAsTakenOutOneByOne) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    RegionBroadphase one, together;
    std::mt19937 random(11);
    std::vector<btBroadphaseProxy*> proxies_one, proxies_together;
    std::vector<int> dummies(300);
    for (int i = 0; i < 300; ++i) {
        // Overlapping boxes along a line, a few large ones over many.
        const float x = static_cast<float>(random() % 200), size = random() % 10 == 0 ? 30.0f : 2.0f;
        const btVector3 lo(x, 0, 0), hi(x + size, 1, 1);
        proxies_one.push_back(one.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, &dummies[i], 1, -1, &dispatcher));
        proxies_together.push_back(together.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, &dummies[i], 1, -1, &dispatcher));
    }
    one.calculateOverlappingPairs(&dispatcher);
    together.calculateOverlappingPairs(&dispatcher);
    auto pairs_of = [](RegionBroadphase& b) {
        std::vector<std::pair<int, int>> out;
        const btBroadphasePairArray& pairs = b.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) out.emplace_back(pairs[i].m_pProxy0->getUid(), pairs[i].m_pProxy1->getUid());
        return out;
    };
    ASSERT_EQ(pairs_of(one), pairs_of(together));
    const std::size_t before = pairs_of(one).size();
    ASSERT_GT(before, 500u);
    // A third of them, in a shuffled order.
    std::vector<int> gone(300);
    for (int i = 0; i < 300; ++i) gone[i] = i;
    std::shuffle(gone.begin(), gone.end(), random);
    gone.resize(100);
    std::vector<btBroadphaseProxy*> batch;
    for (int i : gone) batch.push_back(proxies_together[i]);
    together.pairs().remove_pairs_of(batch, &dispatcher);
    for (int i : gone) {
        one.getOverlappingPairCache()->cleanProxyFromPairs(proxies_one[i], &dispatcher);
        one.destroyProxy(proxies_one[i], &dispatcher);
        together.getOverlappingPairCache()->cleanProxyFromPairs(proxies_together[i], &dispatcher);
        together.destroyProxy(proxies_together[i], &dispatcher);
    }
    together.pairs().end_batch();
    EXPECT_EQ(pairs_of(one), pairs_of(together));
    EXPECT_LT(pairs_of(one).size(), before * 3 / 4);
    // The proxies still in, taken out as a world would: the broadphases do not own them.
    std::vector<bool> out(300, false);
    for (int i : gone) out[static_cast<std::size_t>(i)] = true;
    for (int i = 0; i < 300; ++i) {
        if (out[static_cast<std::size_t>(i)]) continue;
        one.getOverlappingPairCache()->cleanProxyFromPairs(proxies_one[i], &dispatcher);
        one.destroyProxy(proxies_one[i], &dispatcher);
        together.getOverlappingPairCache()->cleanProxyFromPairs(proxies_together[i], &dispatcher);
        together.destroyProxy(proxies_together[i], &dispatcher);
    }
}

}  // namespace
}  // namespace sky::physics_detail
