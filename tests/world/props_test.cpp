// Loose props stay frozen until the player hits them, and collide while shown wherever the
// camera looks.
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "tests/world/world_fixture.h"
#include "world/unfreeze_manager.h"
#include "world/unfreeze_on_collision.h"

namespace sky::world_test {
using namespace sky::world;
namespace {

class Props : public WorldTest {
protected:
    void SetUp() override {
        ground();
        cam = &camera();
    }
    static UnfreezeOnCollision& prop_of(GameObject& p) { return *p.get_component<UnfreezeOnCollision>(); }
    static Rigidbody& body(GameObject& p) { return *p.get_component<Rigidbody>(); }
    static Collider& collider(GameObject& p) { return *p.get_component<Collider>(); }
    static bool collidable(GameObject& p) {
        return collider(p).enabled() && body(p).detect_collisions() && !body(p).is_kinematic();
    }
    static bool frozen(GameObject& p) {
        return body(p).constraints() == RigidbodyConstraints::FreezeAll && !body(p).use_gravity();
    }
    // Within float rounding of a pose.
    static ::testing::AssertionResult at_pose(GameObject& p, const Vec3& position, const Quat& rotation) {
        float off = glm::length(p.transform().position() - position);
        float turn = quat_angle_between(p.transform().rotation(), rotation);
        if (off < 1e-5f && turn < 1e-3f) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << off << " m and " << turn << " degrees away";
    }
    // Shows the prop and lets the camera draw it once.
    void show(GameObject& p) {
        prop_of(p).Show();
        steps(1);
        ASSERT_TRUE(p.get_component<Renderer>()->is_visible());
    }
    void look(float yaw) {
        cam->transform().set_euler_angles({0, yaw, 0});
        steps(1);
    }
    // A box with that tag driven into the prop from 3 m away along direction, then time for
    // things to settle.
    void hit(GameObject& p, const std::string& tag = "Player", const Vec3& direction = {1, 0, 0}) {
        Vec3 at = p.transform().position();
        projectile(tag, at - direction * 3.0f, direction * 6.0f);
        steps(90);
    }

    GameObject* cam = nullptr;
};

TEST_F(Props, StartHiddenFrozenAsleepAndWithTheirSceneSettings) {
    GameObject& p = prop("crate", 2, 1);
    steps(3);
    auto& u = prop_of(p);
    EXPECT_FALSE(p.get_component<Renderer>()->enabled());
    EXPECT_TRUE(frozen(p));
    EXPECT_TRUE(body(p).is_sleeping());
    EXPECT_EQ(body(p).solver_iterations(), 1);
    EXPECT_EQ(body(p).solver_velocity_iterations(), 1);
    EXPECT_EQ(u.SpawnPosition, Vec3(2, 0.5f, 1));
    EXPECT_FALSE(u.HasTriggered);
    // Never drawn, so no visibility call has changed what the template stores: not collidable.
    EXPECT_FALSE(collidable(p));
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.texts());
}

class NotThePlayer : public Props, public ::testing::WithParamInterface<const char*> {};

TEST_P(NotThePlayer, HitLeavesThePropFrozenWhereItStood) {
    GameObject& p = prop("crate");
    show(p);
    ASSERT_TRUE(collidable(p));
    Vec3 spawn = p.transform().position();
    Quat turn = p.transform().rotation();
    hit(p, GetParam());
    // The box did strike it (it could not pass), and the prop did not give way.
    EXPECT_LT(engine.find(std::string("/") + GetParam() + "Box")->transform().position().x, -0.9f);
    EXPECT_EQ(p.transform().position(), spawn);
    EXPECT_EQ(p.transform().rotation(), turn);
    EXPECT_FALSE(prop_of(p).HasTriggered);
    EXPECT_TRUE(frozen(p));
}

INSTANTIATE_TEST_SUITE_P(Tags, NotThePlayer, ::testing::Values("Untagged", "player", "AICopter", "Ground"));

TEST_F(Props, ThePlayerFreesItAndItMoves) {
    GameObject& p = prop("crate");
    show(p);
    hit(p);
    auto& rb = body(p);
    EXPECT_TRUE(prop_of(p).HasTriggered);
    EXPECT_EQ(rb.constraints(), RigidbodyConstraints::None);
    EXPECT_TRUE(rb.use_gravity());
    EXPECT_TRUE(rb.interpolate());
    // Pushed on once the first touch freed it (that touch met a locked body).
    EXPECT_GT(p.transform().position().x, 0.2f);
}

TEST_F(Props, ASecondHitOnAFreedPropChangesNothing) {
    GameObject& p = prop("crate");
    show(p);
    hit(p);
    ASSERT_TRUE(prop_of(p).HasTriggered);
    look(180);  // off screen: a freed prop only stops interpolating
    ASSERT_FALSE(body(p).interpolate());
    Vec3 before = p.transform().position();
    hit(p, "Player", {0, 0, 1});  // from the side the first box is not on
    ASSERT_GT(p.transform().position().z - before.z, 0.05f) << "the second box missed";
    EXPECT_FALSE(body(p).interpolate());
    EXPECT_TRUE(prop_of(p).HasTriggered);
}

// What happens in the city never depends on where the camera looks: a shown, untouched prop
// stops a box dropped on it the same whether the camera sees it or not (it used to leave
// collision off screen, and the box fell through); a freed one keeps falling and colliding
// unseen, only its interpolation follows the view.
TEST_F(Props, ShownPropsCollideTheSameWhereverTheCameraLooks) {
    auto drop_onto_still_prop = [&](float yaw) {
        GameObject& still = prop("crate", -3);
        show(still);
        look(yaw);
        EXPECT_TRUE(collidable(still)) << "camera turned to " << yaw;
        EXPECT_TRUE(frozen(still));
        Rigidbody& box = projectile("Untagged", {-3, 3, 0}, {0, -4, 0});
        box.set_use_gravity(true);
        steps(150);
        const float rest = box.transform().position().y;
        engine.destroy(box.game_object());
        engine.destroy(still);
        steps(1);
        return rest;
    };
    const float seen = drop_onto_still_prop(0), unseen = drop_onto_still_prop(180);
    EXPECT_NEAR(seen, 1.5f, 0.05f) << "on top of the 1 m prop";
    EXPECT_EQ(seen, unseen);

    look(0);
    GameObject& freed = prop("crate", 3);
    show(freed);
    hit(freed);
    ASSERT_TRUE(prop_of(freed).HasTriggered);
    freed.transform().set_position({3, 10, 0});
    look(180);
    steps(150);
    // It fell and came to rest on the ground: still falling and colliding, unseen.
    EXPECT_NEAR(freed.transform().position().y, 0.5f, 0.05f);
    EXPECT_TRUE(collidable(freed));
    EXPECT_FALSE(body(freed).interpolate());
    look(0);
    EXPECT_TRUE(body(freed).interpolate());
}

TEST_F(Props, DisableAndEnablePutAFreedPropBackAtItsSpawnPoseAsleep) {
    GameObject& freed = prop("bench", 0, 0, nullptr, 30);
    GameObject& untouched = prop("bin", 4, 0);
    steps(1);
    Vec3 spawn = freed.transform().position();
    Quat turn = freed.transform().rotation();
    ASSERT_EQ(prop_of(freed).SpawnPosition, spawn);
    ASSERT_EQ(prop_of(freed).SpawnRotation, turn);
    show(freed);
    hit(freed);
    ASSERT_TRUE(prop_of(freed).HasTriggered);
    ASSERT_GT(glm::length(freed.transform().position() - spawn), 0.3f);

    // An untouched prop is left where it is.
    untouched.transform().set_position({4, 0.5f, 2});
    for (GameObject* o : {&freed, &untouched}) o->set_active(false);
    steps(1);
    for (GameObject* o : {&freed, &untouched}) o->set_active(true);
    EXPECT_TRUE(at_pose(freed, spawn, turn));
    EXPECT_TRUE(body(freed).is_sleeping());
    EXPECT_TRUE(frozen(freed));
    EXPECT_FALSE(prop_of(freed).HasTriggered);
    EXPECT_EQ(untouched.transform().position(), Vec3(4, 0.5f, 2));

    steps(60);
    EXPECT_TRUE(at_pose(freed, spawn, turn));
}

TEST_F(Props, ManagerListsActiveDescendantsAndHidesOrShowsThemAll) {
    GameObject& root = engine.create_object("Props");
    auto& manager = root.add_component<UnfreezeManager>();
    GameObject& street = engine.create_object("Street", &root);
    GameObject& a = prop("crate", -3, 0, &street);
    GameObject& b = prop("cone", 0, 0, &root);
    GameObject& c = prop("barrier", 3, 0, &street);
    GameObject& stored = engine.create_object("Stored", &root, false);
    prop("crate", 6, 0, &stored);
    EXPECT_EQ(UnfreezeManager::Instance.get(), &manager);

    call_method(manager, "PopulateList");
    ASSERT_EQ(manager.UnfreezeRigidbodies.size(), 3u);
    EXPECT_EQ(manager.UnfreezeRigidbodies[0].get(), &prop_of(a));  // depth first, in child order
    EXPECT_EQ(manager.UnfreezeRigidbodies[1].get(), &prop_of(c));
    EXPECT_EQ(manager.UnfreezeRigidbodies[2].get(), &prop_of(b));

    manager.ShowAllPhysicalObjects();
    steps(1);
    for (GameObject* p : {&a, &b, &c}) {
        EXPECT_TRUE(collidable(*p)) << p->name();
        EXPECT_TRUE(body(*p).is_sleeping()) << p->name();  // on screen, untouched: asleep and locked
    }
    hit(c);
    ASSERT_TRUE(prop_of(c).HasTriggered);
    c.transform().set_position({3, 8, 0});

    engine.destroy(b);  // a listed prop gone from the scene is skipped
    steps(1);
    manager.HideAllPhysicalObjects();
    steps(1);
    EXPECT_FALSE(a.get_component<Renderer>()->enabled());
    EXPECT_FALSE(collidable(a));
    EXPECT_TRUE(body(a).is_kinematic());
    steps(150);
    EXPECT_FALSE(c.get_component<Renderer>()->enabled());
    EXPECT_TRUE(collidable(c));
    EXPECT_NEAR(c.transform().position().y, 0.5f, 0.05f);  // fell onto the ground
}

TEST_F(Props, APropWithoutItsBodyOrRendererSaysSoOnceAndIsLeftAlone) {
    GameObject& bare = engine.create_object("Bare");
    auto& u = bare.add_component<UnfreezeOnCollision>();
    u.Show();
    u.Hide();
    u.ResetObj(true);
    u.on_became_visible();
    u.on_became_invisible();
    steps(2);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"UnfreezeOnCollision on '/Bare': the prop needs a Rigidbody and a "
                                                    "renderer on its object; it is left as it is"});
}

}  // namespace
}  // namespace sky::world_test
