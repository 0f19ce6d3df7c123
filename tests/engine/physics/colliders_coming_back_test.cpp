// Colliders that go and come back (props leaving and entering the view keep their proxies, and
// static colliders at rest stay out of the list Bullet walks each step): each return is a new
// collider in the world, with the shape it has now, and nothing gone is ever hit or touched.
#include <random>

#include "tests/engine/physics/physics_fixture.h"

namespace sky::physics_test {
namespace {

using CollidersComingBack = PhysicsTest;
using Lines = std::vector<std::string>;

TEST_F(CollidersComingBack, AColliderEnabledAgainHasItsShapeOfNowAndMeetsAnew) {
    // Built disabled before its object became active, as a prop's collider is in content.
    GameObject& prop = engine.create_object("Prop");
    prop.set_active(false);
    prop.transform().set_position(Vec3(0, 0, 10));
    auto& box = prop.add_component<BoxCollider>();
    box.set_enabled(false);
    prop.set_active(true);
    steps(2);
    EXPECT_FALSE(world().raycast(Vec3(0), Vec3(0, 0, 1)));

    for (float size : {2.0f, 2.0f, 6.0f, 4.0f}) {
        SCOPED_TRACE(size);
        box.set_size(Vec3(size));  // changed while disabled (or kept as it was)
        box.set_enabled(true);
        auto hit = world().raycast(Vec3(0), Vec3(0, 0, 1));
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, 10 - size / 2, 1e-3f);
        EXPECT_EQ(hit->collider, &box);
        box.set_enabled(false);
        EXPECT_FALSE(world().raycast(Vec3(0), Vec3(0, 0, 1)));
    }

    // A ball resting on it falls when it goes and lands, entering anew, when it comes back.
    box.set_size(Vec3(4));
    box.set_enabled(true);
    Rigidbody& ball = body_sphere("Ball", Vec3(0, 2.6f, 10));
    PhysicsProbe& on_ball = probe(ball.game_object());
    steps(40);
    EXPECT_NEAR(ball.transform().position().y, 2.5f, 0.05f);
    box.set_enabled(false);
    steps(20);
    EXPECT_LT(ball.transform().position().y, 2.2f);
    ball.set_velocity(Vec3(0));
    ball.transform().set_position(Vec3(0, 2.6f, 10));
    box.set_enabled(true);
    steps(40);
    EXPECT_NEAR(ball.transform().position().y, 2.5f, 0.05f);
    EXPECT_EQ(on_ball.lines(), (Lines{"collision_enter Prop", "collision_enter Prop"}));

    // Destroyed while disabled: gone for good; the ball falls past where it stood.
    box.set_enabled(false);
    engine.destroy_immediate(prop);
    steps(30);
    EXPECT_LT(ball.transform().position().y, 1.0f);
}

TEST_F(CollidersComingBack, StaticCollidersComingAndGoingAmongBodiesAreFoundExactlyWhileThere) {
    // A row of static blocks toggled at random while bodies come and go among them: a ray
    // down onto each block hits it exactly while it is enabled, and balls resting on
    // blocks left alone stay on them.
    constexpr int n = 40;
    std::vector<BoxCollider*> blocks;
    for (int k = 0; k < n; ++k)
        blocks.push_back(static_box("Block" + std::to_string(k), Vec3(3.0f * k, 0, 0), Vec3(2))
                             .get_component<BoxCollider>());
    std::vector<bool> on(n, true);
    std::mt19937 random(7);
    struct Ball {
        Rigidbody* body;
        std::size_t block;
        bool undisturbed;
    };
    std::vector<Ball> balls;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        for (int flips = 0; flips < 6; ++flips) {
            auto k = static_cast<std::size_t>(random() % n);
            on[k] = !on[k];
            blocks[k]->set_enabled(on[k]);
            for (Ball& b : balls)
                if (b.block == k) b.undisturbed = false;
        }
        if (round % 3 == 0) {
            auto k = static_cast<std::size_t>(random() % n);
            if (on[k]) balls.push_back({&body_sphere("Ball", Vec3(3.0f * static_cast<float>(k), 1.5f, 0)), k, true});
        }
        if (round % 4 == 3 && !balls.empty()) {
            engine.destroy_immediate(balls.front().body->game_object());
            balls.erase(balls.begin());
        }
        steps(3);
        for (int k = 0; k < n; ++k) {
            auto hit = world().raycast(Vec3(3.0f * k, 10, 0.8f), Vec3(0, -1, 0));
            EXPECT_EQ(hit.has_value(), on[static_cast<std::size_t>(k)]) << "block " << k;
            if (hit) {
                EXPECT_EQ(hit->collider, blocks[static_cast<std::size_t>(k)]);
            }
        }
    }
    steps(30);
    for (const Ball& b : balls) {
        if (b.undisturbed) {
            EXPECT_NEAR(b.body->transform().position().y, 1.5f, 0.05f) << "on block " << b.block;
        }
    }
}

}  // namespace
}  // namespace sky::physics_test
