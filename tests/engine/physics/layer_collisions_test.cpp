// Layers that do not collide: their colliders pass through each other without a callback,
// every other pair is untouched, and changes to the table or to an object's layer take hold.
#include <functional>

#include "engine/core/layers.h"
#include "engine/physics/layer_collision_matrix.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sky::physics_test {
namespace {

using LayerCollisions = PhysicsTest;
using Lines = std::vector<std::string>;

constexpr int mover_layer = 8;
constexpr int wall_layer = 9;
// No test here makes this layer ignore another, so a collider on it still meets the wall.
constexpr int other_layer = 10;

TEST_F(LayerCollisions, MatrixIsSymmetricAndRefusesLayersOutOfRange) {
    LayerCollisionMatrix m;
    EXPECT_TRUE(m.collides(3, 30));
    // Written as (30, 3) and read back both ways, since a pair may be looked up from either side.
    m.set_collides(30, 3, false);
    EXPECT_FALSE(m.collides(3, 30));
    EXPECT_FALSE(m.collides(30, 3));
    // A row holds one bit per layer, set where the two collide. With only bit 30 cleared, row 3 is
    // 0xBFFFFFFF.
    EXPECT_EQ(m.mask(3), ~(1u << 30));
    EXPECT_TRUE(m.collides(3, 3));
    m.set_collides(3, 30, true);
    EXPECT_EQ(m, LayerCollisionMatrix());

    world().ignore_layer_collision(mover_layer, mover_layer);
    EXPECT_FALSE(world().layers_collide(mover_layer, mover_layer));
    // Cleared so that the size checked below counts the two refused calls alone.
    log.clear();
    world().ignore_layer_collision(-1, 4);
    // Layers::count is itself out of range, being one past the last layer.
    world().ignore_layer_collision(4, Layers::count);
    EXPECT_EQ(log.lines().size(), 2u);
    // The refused calls must leave the table as it was, so the mover pair set above is its one
    // difference from the default.
    LayerCollisionMatrix expected;
    expected.set_collides(mover_layer, mover_layer, false);
    EXPECT_EQ(world().layer_collisions(), expected);
    EXPECT_FALSE(world().layers_collide(4, 40));
}

// A body on the mover layer flies at 5 m/s, without gravity, through whatever stands at x = 5
// on the wall layer; first with the two layers ignoring each other, then colliding.
TEST_F(LayerCollisions, IgnoredPairsPassThroughSilentlyAndOthersAreUnaffected) {
    struct Case {
        const char* name;
        // Builds the obstacle at x = 5 (on the wall layer) and returns it.
        std::function<GameObject&()> obstacle;
        bool trigger_mover = false;  // the mover's only collider is a trigger
        bool stopped_when_colliding = true;
        const char* first_seen_when_colliding;  // by the mover, and the wall sees it too
    };
    // The obstacles come from functions because the scene is cleared before each run and needs a
    // fresh one. They share the name Wall and a box from x = 4.5 to 5.5, so the same checks fit
    // each case.
    const Case cases[] = {
        {"static wall", [this]() -> GameObject& { return static_box("Wall", Vec3(5, 0, 0), Vec3(1, 4, 4)); },
         false, true, "collision_enter Wall"},
        {"dynamic crate",
         [this]() -> GameObject& {
             // At 50 times the mover's mass the crate is hardly moved, so the mover is stopped
             // short of x = 5.
             return body_box("Wall", Vec3(5, 0, 0), Vec3(1, 4, 4), 50, false).game_object();
         },
         false, true, "collision_enter Wall"},
        {"trigger zone", [this]() -> GameObject& { return trigger_box("Wall", Vec3(5, 0, 0), Vec3(1, 4, 4)); },
         false, false, "trigger_enter Wall"},
        {"body's trigger into a static wall",
         [this]() -> GameObject& { return static_box("Wall", Vec3(5, 0, 0), Vec3(1, 4, 4)); }, true,
         false, "trigger_enter Wall"},
    };
    for (const Case& c : cases) {
        for (bool ignored : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (ignored ? ", ignored" : ", colliding"));
            // Each of the eight runs starts from an empty scene and a table set whole, so nothing
            // carries over from the run before.
            engine.clear_scene();
            LayerCollisionMatrix m;
            m.set_collides(mover_layer, wall_layer, !ignored);
            world().set_layer_collisions(m);
            GameObject& wall = c.obstacle();
            wall.set_layer(wall_layer);
            PhysicsProbe& on_wall = probe(wall);
            Rigidbody& mover = body_box("Mover", Vec3(0), Vec3(1), 1, false);
            mover.game_object().set_layer(mover_layer);
            // The mover has the body, so in this case the trigger is on the moving side and the
            // wall is solid.
            if (c.trigger_mover) mover.game_object().get_component<Collider>()->set_is_trigger(true);
            PhysicsProbe& on_mover = probe(mover.game_object());
            mover.set_velocity(Vec3(5, 0, 0));
            // Two seconds at 5 m/s take a free mover to x = 10. One stopped by the wall's face at
            // 4.5 has its centre near 4.
            steps(100);

            if (ignored) {
                EXPECT_NEAR(mover.position().x, 10, 0.05f);
                EXPECT_EQ(on_mover.lines(), Lines{});
                EXPECT_EQ(on_wall.lines(), Lines{});
                // Compared exactly, because the dynamic crate must not be nudged even slightly.
                EXPECT_EQ(wall.transform().position(), Vec3(5, 0, 0));
            } else {
                ASSERT_FALSE(on_mover.lines().empty());
                // Only the first line is compared, because a trigger pair also ends: the mover's
                // rear leaves the wall at x = 6, after 1.2 s, and adds an exit.
                EXPECT_EQ(on_mover.lines()[0], c.first_seen_when_colliding);
                // The wall must have seen the same kind of event as the mover, and once.
                EXPECT_EQ(on_wall.count(on_mover.seen[0].what, "Mover"), 1);
                if (c.stopped_when_colliding) EXPECT_LT(mover.position().x, 5);
                else EXPECT_NEAR(mover.position().x, 10, 0.05f);
            }
        }
    }
}

TEST_F(LayerCollisions, EachColliderOfABodyCountsWithItsOwnLayer) {
    world().ignore_layer_collision(mover_layer, wall_layer);
    GameObject& wall = static_box("Wall", Vec3(5, 0, 0), Vec3(1, 4, 4));
    wall.set_layer(wall_layer);
    // The nose passes into the wall; the tail, a metre behind on another layer, is stopped.
    GameObject& craft = engine.create_object("Craft");
    // Nose and Tail have no bodies of their own and attach to this one. The craft object itself is
    // given no layer, so the outcome has to come from the layer of each collider's own object.
    auto& body = craft.add_component<Rigidbody>();
    body.set_use_gravity(false);
    GameObject& nose = static_box("Nose", Vec3(0.5f, 0, 0), Vec3(1), &craft);
    nose.set_layer(mover_layer);
    GameObject& tail = static_box("Tail", Vec3(-0.5f, 0, 0), Vec3(1), &craft);
    tail.set_layer(other_layer);
    PhysicsProbe& on_craft = probe(craft);
    float hit_at = 0;
    on_craft.react = [&](PhysicsProbe&, const Seen& s) {
        // If the nose collided, this would be about 3.5, where its front, 1 m ahead of the origin,
        // reaches the wall's face at 4.5.
        if (s.what == "collision_enter") hit_at = craft.transform().position().x;
    };
    body.set_velocity(Vec3(5, 0, 0));
    steps(100);

    ASSERT_FALSE(on_craft.seen.empty());
    EXPECT_EQ(on_craft.lines()[0], "collision_enter Wall");
    EXPECT_EQ(on_craft.seen[0].this_collider, tail.get_component<Collider>());
    // The tail's front face (at the craft's origin) met the wall's face, the nose a metre inside.
    EXPECT_NEAR(hit_at, 4.5f, 0.1f);
    EXPECT_LT(craft.transform().position().x, 4.5f);
}

TEST_F(LayerCollisions, BodiesMadeInsideEachOtherOnIgnoredLayersStayApartAndSilent) {
    // Missiles fired in quick succession: the second appears touching the first.
    world().ignore_layer_collision(mover_layer, mover_layer);
    Rigidbody& first = body_sphere("First", Vec3(0), 0.5f, 1, false);
    first.game_object().set_layer(mover_layer);
    PhysicsProbe& on_first = probe(first.game_object());
    steps(5);
    // Centres 0.3 m apart with radii of 0.5 m overlap by 0.7 m, so solving this contact would push
    // the two apart. The first has already been in the world for five steps when the second
    // appears.
    Rigidbody& second = body_sphere("Second", Vec3(0.3f, 0, 0), 0.5f, 1, false);
    second.game_object().set_layer(mover_layer);
    PhysicsProbe& on_second = probe(second.game_object());
    steps(25);
    EXPECT_EQ(on_first.lines(), Lines{});
    EXPECT_EQ(on_second.lines(), Lines{});
    // Neither has gravity or velocity, so even the smallest difference would mean a push.
    EXPECT_EQ(first.position(), Vec3(0));
    EXPECT_EQ(second.position(), Vec3(0.3f, 0, 0));
    // Queries still see both by their own masks.
    EXPECT_EQ(world().overlap_sphere(Vec3(0.15f, 0, 0), 0.1f).size(), 2u);
}

TEST_F(LayerCollisions, ChangingTheMatrixTakesHoldAtTheNextStep) {
    GameObject& g = ground();
    g.set_layer(wall_layer);
    Rigidbody& crate = body_box("Crate", Vec3(0, 0.5f, 0), Vec3(1), 1);
    crate.game_object().set_layer(mover_layer);
    PhysicsProbe& on_crate = probe(crate.game_object());
    steps(150);
    ASSERT_TRUE(crate.is_sleeping());  // resting pairs are kept without being found again
    ASSERT_EQ(on_crate.lines(), Lines{"collision_enter Ground"});

    world().ignore_layer_collision(mover_layer, wall_layer);
    // The crate sleeps and nothing moves it, so the change of table must by itself end the kept
    // pair and set the crate falling.
    steps(1);
    EXPECT_EQ(on_crate.lines(), (Lines{"collision_enter Ground", "collision_exit Ground"}));
    // Eight steps in all drop it by about 0.13 m. Its centre is still above the surface, so it
    // comes back up once the layers collide again.
    steps(7);  // falls into the ground
    EXPECT_LT(crate.position().y, 0.45f);

    // The last argument turns ignoring off. The two already overlap, and finding the pair again
    // counts as a new enter.
    world().ignore_layer_collision(mover_layer, wall_layer, false);
    steps(100);  // pushed back out on top
    EXPECT_EQ(on_crate.lines(),
              (Lines{"collision_enter Ground", "collision_exit Ground", "collision_enter Ground"}));
    EXPECT_NEAR(crate.position().y, 0.5f, 0.02f);
}

TEST_F(LayerCollisions, ChangingAnObjectsLayerTakesHold) {
    // Set once for the three cases, so the table has to outlast clear_scene in the loop.
    world().ignore_layer_collision(mover_layer, wall_layer);
    enum class Change { awake_body_into_ignored, awake_body_out_of_ignored, ground_under_resting_body };
    struct Case {
        const char* name;
        Change change;
    };
    for (Case c : {Case{"an awake body moves to an ignored layer", Change::awake_body_into_ignored},
                   Case{"an awake body inside a wall leaves the ignored layer", Change::awake_body_out_of_ignored},
                   Case{"the ground under a body moves to an ignored layer", Change::ground_under_resting_body}}) {
        SCOPED_TRACE(c.name);
        engine.clear_scene();
        if (c.change == Change::ground_under_resting_body) {
            GameObject& g = ground();
            Rigidbody& crate = body_box("Crate", Vec3(0, 0.5f, 0), Vec3(1), 1);
            crate.game_object().set_layer(mover_layer);
            PhysicsProbe& on_crate = probe(crate.game_object());
            steps(20);
            ASSERT_EQ(on_crate.lines(), Lines{"collision_enter Ground"});
            // Here the static side changes layer and the body does not, after the contact has
            // already been made.
            g.set_layer(wall_layer);
            steps(2);  // the ground is seen to have changed once the two touch
            EXPECT_EQ(on_crate.lines(), (Lines{"collision_enter Ground", "collision_exit Ground"}));
            steps(30);
            // About 0.6 s of free fall is some 1.8 m, so the crate is well below the surface by
            // now.
            EXPECT_LT(crate.position().y, -0.5f);
            continue;
        }
        GameObject& wall = static_box("Wall", Vec3(5, 0, 0), Vec3(1, 4, 4));
        wall.set_layer(wall_layer);
        if (c.change == Change::awake_body_into_ignored) {
            // 3 cm short of the wall: their bounds overlap, so their pair is already formed.
            Rigidbody& mover = body_box("Mover", Vec3(3.97f, 0, 0), Vec3(1), 1, false);
            PhysicsProbe& on_mover = probe(mover.game_object());
            // These steps run while the two layers still collide, so the change that follows has
            // to cancel a pair that exists, not merely prevent a new one.
            steps(2);
            mover.game_object().set_layer(mover_layer);
            mover.set_velocity(Vec3(5, 0, 0));
            steps(60);
            EXPECT_EQ(on_mover.lines(), Lines{});
            // Clear of the wall, which the mover's rear leaves at x = 6; 60 steps at 5 m/s take it
            // to about 9.97.
            EXPECT_GT(mover.position().x, 6.5f);
        } else {
            // Stopped with its front half inside the wall: nothing moves to form a pair anew.
            Rigidbody& mover = body_box("Mover", Vec3(4.5f, 0, 0), Vec3(1), 1, false);
            mover.game_object().set_layer(mover_layer);
            PhysicsProbe& on_mover = probe(mover.game_object());
            // The overlap is ignored during these steps, so the log stays empty until the layer
            // changes.
            steps(2);
            mover.game_object().set_layer(0);
            steps(1);
            EXPECT_EQ(on_mover.lines(), Lines{"collision_enter Wall"});
            steps(60);
            EXPECT_LT(mover.position().x, 4.01f);  // pushed back out the way it came
        }
    }
}

TEST_F(LayerCollisions, SceneFileSetsTheMatrixByNameOrNumber) {
    // The text in top goes in front of "objects", so it has to be empty or end with a comma for
    // the JSON to be valid.
    auto scene = [&](const std::string& name, const std::string& top) {
        return test::write_file(dir / name, "{" + top + R"("objects": []})");
    };
    ASSERT_TRUE(engine.load_scene_now(scene(
        "a.json", R"("layers": {"9": "Missile"}, "ignore_layer_collisions": [["Missile", "Missile"], [2, "Missile"]],)")));
    // Pairs may mix names with numbers, and the name is defined in the same file. Only listed
    // pairs are cleared: 9 with 9 and 9 with 2, but not 2 with 2.
    EXPECT_FALSE(world().layers_collide(9, 9));
    EXPECT_FALSE(world().layers_collide(9, 2));
    EXPECT_TRUE(world().layers_collide(9, 0));
    EXPECT_TRUE(world().layers_collide(2, 2));

    // Without the key the table stays; with it the table is replaced whole.
    ASSERT_TRUE(engine.load_scene_now(scene("b.json", "")));
    EXPECT_FALSE(world().layers_collide(9, 9));
    ASSERT_TRUE(engine.load_scene_now(scene("c.json", R"("ignore_layer_collisions": [[0, 31]],)")));
    // The pair from a.json is gone, and the new one, written as [0, 31], also holds when asked as
    // (31, 0).
    EXPECT_TRUE(world().layers_collide(9, 9));
    EXPECT_FALSE(world().layers_collide(31, 0));

    // A scene that fails to load changes nothing.
    EXPECT_FALSE(engine.load_scene_now(scene("d.json", R"("ignore_layer_collisions": [[1, 1]], "extra": 3,)")));
    EXPECT_FALSE(world().layers_collide(31, 0));
    EXPECT_TRUE(world().layers_collide(1, 1));
}

TEST_F(LayerCollisions, BadTableInASceneStopsTheLoadNamingThePlace) {
    struct Case {
        const char* name;
        // Raw JSON put straight after the key, so it can be of the wrong type altogether.
        const char* value;
        // Where the message must point: the first index picks the pair, the second the side within
        // it.
        const char* place;
        const char* words;
    };
    const Case cases[] = {
        {"not an array", R"({"Missile": "Missile"})", "$.ignore_layer_collisions", "array of layer pairs"},
        {"one layer", R"([["Missile", "Missile"], ["Missile"]])", "$.ignore_layer_collisions[1]", "pair of two layers"},
        {"three layers", R"([[0, 1, 2]])", "$.ignore_layer_collisions[0]", "pair of two layers"},
        {"a bare name", R"(["Missile"])", "$.ignore_layer_collisions[0]", "pair of two layers"},
        {"unknown name", R"([["Missile", "Misile"]])", "$.ignore_layer_collisions[0][1]", "\"Misile\""},
        {"number too big", R"([[32, 0]])", "$.ignore_layer_collisions[0][0]", "0..31"},
        {"negative number", R"([[0, -1]])", "$.ignore_layer_collisions[0][1]", "0..31"},
        {"fraction", R"([[0, 1.5]])", "$.ignore_layer_collisions[0][1]", "0..31"},
        {"bool", R"([[true, 0]])", "$.ignore_layer_collisions[0][0]", "layer name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = test::write_file(dir / "bad.json", std::string(R"({"layers": {"9": "Missile"}, )") +
                                                          R"("ignore_layer_collisions": )" + c.value +
                                                          R"(, "objects": []})");
        // Emptied for each case, so that one failed load can be held to exactly one line.
        log.clear();
        EXPECT_FALSE(engine.load_scene_now(file));
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string line = log.texts()[0];
        // The ": " after the place fixes where the path ends; without it, [0] would also match the
        // start of [0][1].
        EXPECT_NE(line.find("bad.json: " + std::string(c.place) + ": "), std::string::npos) << line;
        EXPECT_NE(line.find(c.words), std::string::npos) << line;
        // A table with a mistake is refused whole. In the "one layer" case the first pair is
        // valid, yet layer 9 must still collide with itself.
        EXPECT_EQ(world().layer_collisions(), LayerCollisionMatrix());
    }
}

}  // namespace
}  // namespace sky::physics_test
