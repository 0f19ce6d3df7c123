// Ray casts and sphere overlaps.
#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/layers.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sky::physics_test {
namespace {

using Queries = PhysicsTest;

// No step runs in this test, so the rays must find static boxes and the dynamic crate as soon as
// they are created.
TEST_F(Queries, RayFindsTheNearestHitWithPointNormalDistanceAndBody) {
    GameObject& near_wall = static_box("Near", Vec3(0, 0, 10), Vec3(2));
    static_box("Far", Vec3(0, 0, 20), Vec3(2));
    Rigidbody& crate = body_box("Crate", Vec3(0, 0, -10), Vec3(2), 1, false);

    auto hit = world().raycast(Vec3(0), Vec3(0, 0, 3));  // direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near_wall.get_component<Collider>());
    // Near was built without a Rigidbody, so the hit carries a null body and only its collider
    // identifies it.
    EXPECT_EQ(hit->rigidbody, nullptr);
    // Near is 2 m deep around z = 10, so its facing side is at z = 9. The distance is in metres:
    // counted in lengths of the direction passed in, it would be 3.
    EXPECT_NEAR(hit->distance, 9, 1e-3f);
    EXPECT_NEAR(hit->point.z, 9, 1e-3f);
    // The normal points out of the surface, back towards the ray's origin, hence -1 for a ray
    // going up z.
    EXPECT_NEAR(hit->normal.z, -1, 1e-4f);

    auto back = world().raycast(Vec3(0), Vec3(0, 0, -1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rigidbody, &crate);
    EXPECT_NEAR(back->distance, 9, 1e-3f);

    EXPECT_FALSE(world().raycast(Vec3(0), Vec3(0, 1, 0)));
    // Ends at z = 8.5, half a metre before Near's face at 9; the length is a hard limit on what
    // may be reported.
    EXPECT_FALSE(world().raycast(Vec3(0), Vec3(0, 0, 1), 8.5f));  // too short
}

// Four boxes stand in line at z = 5, 10, 15 and 20, and each differs from the others in layer or
// in being a trigger. The box a ray returns therefore shows which ones the filter passed over.
TEST_F(Queries, RayHonoursLayerMaskAndTriggerChoice) {
    GameObject& ignored = static_box("Ignored", Vec3(0, 0, 5), Vec3(2));
    ignored.set_layer(Layers::ignore_raycast);
    GameObject& zone = trigger_box("Zone", Vec3(0, 0, 10), Vec3(2));
    GameObject& props = static_box("Prop", Vec3(0, 0, 15), Vec3(2));
    props.set_layer(8);
    GameObject& wall = static_box("Wall", Vec3(0, 0, 20), Vec3(2));

    struct Case {
        const char* name;
        std::uint32_t mask;
        bool triggers;
        GameObject* expected;
    };
    // Bit n of a mask admits layer n, so 1u << 8 admits only Prop. With 1u << 0 and no triggers,
    // the ray passes Ignored and Prop for their layers and Zone for being a trigger, and ends at
    // Wall.
    const Case cases[] = {
        {"default mask skips Ignore Raycast, hits the trigger", Layers::default_raycast_mask, true, &zone},
        {"without triggers", Layers::default_raycast_mask, false, &props},
        {"every layer", ~0u, true, &ignored},
        {"only Default, no triggers", 1u << 0, false, &wall},
        {"only layer 8", 1u << 8, true, &props},
        {"no layer", 0u, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = world().raycast(Vec3(0), Vec3(0, 0, 1), PhysicsWorld::unlimited, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit);
            // An empty mask must give no hit at all, which leaves nothing to dereference below.
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(&hit->collider->game_object(), c.expected);
    }
}

// A body's colliders are one Bullet object: the ray must look past the ones it may not report
// to the one it may, on the layers they have now.
TEST_F(Queries, RayThroughABodyOfMixedLayersReportsOnlyTheCollidersItMay) {
    // Stands behind the body on the default layer, so a ray that may report neither child still
    // has something to find. Getting "Wall" proves the ray went on through the body instead of
    // stopping at it.
    static_box("Wall", Vec3(0, 0, 30), Vec3(2));
    GameObject& heli = engine.create_object("Heli");
    heli.transform().set_position(Vec3(0, 0, 10));
    Rigidbody& heli_body = heli.add_component<Rigidbody>();
    heli_body.set_is_kinematic(true);
    GameObject& nose = engine.create_object("Nose", &heli);  // met first
    nose.add_component<BoxCollider>();
    nose.set_layer(Layers::ignore_raycast);
    GameObject& tail = engine.create_object("Tail", &heli);
    tail.transform().set_local_position(Vec3(0, 0, 5));
    tail.add_component<BoxCollider>();
    tail.set_layer(8);
    steps(1);

    // The full cast, and a short one through a region gathered around the body, answer alike.
    auto first = [&](std::uint32_t mask) -> std::string {
        // Returns the name of what the full cast met, after checking that the short cast agrees.
        // Only names are compared, because the two rays start at different points and their
        // distances differ.
        auto hit = world().raycast(Vec3(0), Vec3(0, 0, 1), PhysicsWorld::unlimited, mask, true);
        RayRegion region;
        // The box spans z = 7 to 17 and the short ray runs from z = 8 to 16, so it stays inside
        // while passing the centres of Nose at 10 and Tail at 15.
        world().gather_ray_region(Vec3(-2, -2, 7), Vec3(2, 2, 17), region);
        EXPECT_TRUE(region.usable());
        auto near = world().raycast(region, Vec3(0, 0, 8), Vec3(0, 0, 1), 8, mask, true);
        std::string name = hit ? hit->collider->game_object().name() : "nothing";
        // Wall, at z = 30, lies beyond the short ray's end at 16, so a full cast that finds Wall
        // must match a short one that finds nothing.
        EXPECT_EQ(name == "Wall" || name == "nothing" ? "nothing" : name,
                  near ? near->collider->game_object().name() : "nothing");
        return name;
    };
    EXPECT_EQ(first(Layers::default_raycast_mask), "Tail");
    EXPECT_EQ(first(1u << Layers::ignore_raycast), "Nose");
    EXPECT_EQ(first(1u << 0), "Wall");
    EXPECT_EQ(first(0u), "nothing");

    // Layers changed after the body was built count at once.
    tail.set_layer(Layers::ignore_raycast);
    // Both children are now on the ignored layer, so the default mask sees through the whole body.
    // No step has run since the change.
    EXPECT_EQ(first(Layers::default_raycast_mask), "Wall");
    EXPECT_EQ(first(1u << 8), "nothing");
    nose.set_layer(8);
    EXPECT_EQ(first(1u << 8), "Nose");
    // The default mask admits layer 8 too, so Nose, the nearer of the two, is reported again.
    EXPECT_EQ(first(Layers::default_raycast_mask), "Nose");
}

TEST_F(Queries, UnlimitedRayReachesFarAndStaysPrecise) {
    static_box("Tower", Vec3(0, 0, 5000), Vec3(10));
    static_box("Block", Vec3(0, 0, -30), Vec3(2));  // behind: the world spans both
    auto hit = world().raycast(Vec3(0, 0, 0), Vec3(0, 0, 1));
    ASSERT_TRUE(hit);
    // The tower is 10 m deep around z = 5000, so its near face is at 4995. The tolerance of a
    // centimetre over 5 km checks that an unlimited length does not cost the hit its precision.
    EXPECT_NEAR(hit->distance, 4995, 0.01f);
    EXPECT_FALSE(world().raycast(Vec3(0), Vec3(0, 0, 1), 4000));
    // The largest finite float is a legal length: the arithmetic on the ray's end must not
    // overflow and lose the hit.
    EXPECT_TRUE(world().raycast(Vec3(0), Vec3(0, 0, 1), std::numeric_limits<float>::max()));
    // From outside the world's bounds, aiming at it.
    auto from_afar = world().raycast(Vec3(0, 0, 90000), Vec3(0, 0, -1));
    ASSERT_TRUE(from_afar);
    // This ray comes from the other side and meets the far face, 5000 + 5. Floats near 90000 are
    // about 0.008 apart, hence a wider tolerance than for the first ray.
    EXPECT_NEAR(from_afar->point.z, 5005, 0.05f);
}

TEST_F(Queries, RayHitsBodiesWhereTheyAreNowIncludingSleepersAndChildColliders) {
    ground();
    Rigidbody& prop = body_box("Prop", Vec3(0, 0.5f, 5), Vec3(1));
    // Frozen and put to sleep, the prop should stay at rest through the steps below; the assertion
    // after them makes sure the ray really meets a sleeper.
    prop.set_constraints(RigidbodyConstraints::FreezeAll);
    prop.sleep();
    GameObject& heli = engine.create_object("Heli");
    heli.transform().set_position(Vec3(0, 0.5f, 10));
    Rigidbody& heli_body = heli.add_component<Rigidbody>();
    heli_body.set_is_kinematic(true);
    GameObject& cabin = engine.create_object("Cabin", &heli);
    cabin.add_component<BoxCollider>();
    steps(10);
    ASSERT_TRUE(prop.is_sleeping());

    auto hit = world().raycast(Vec3(0, 0.5f, 0), Vec3(0, 0, 1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, &prop);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);

    // Moved by its transform, the kinematic body is hit at its new place before any step.
    heli.transform().set_position(Vec3(3, 0.5f, 0));
    auto side = world().raycast(Vec3(0, 0.5f, 0), Vec3(1, 0, 0));
    ASSERT_TRUE(side);
    EXPECT_EQ(side->rigidbody, &heli_body);
    // The hit names the child that owns the collider, while its rigidbody is the parent's.
    EXPECT_EQ(&side->collider->game_object(), &cabin);
    EXPECT_NEAR(side->distance, 2.5f, 1e-3f);
}

// Each change is followed directly by a ray, with no step between, so queries must pick up size,
// scale and enabled state by themselves. The near face moves from 10 - 1 = 9 to 10 - 3 = 7, and
// doubling the depth by scale brings it to 10 - 6 = 4.
TEST_F(Queries, ShapeChangesAndDisabledCollidersShowInQueries) {
    GameObject& wall = static_box("Wall", Vec3(0, 0, 10), Vec3(2));
    auto* box = wall.get_component<BoxCollider>();
    EXPECT_NEAR(world().raycast(Vec3(0), Vec3(0, 0, 1))->distance, 9, 1e-3f);
    box->set_size(Vec3(6));
    EXPECT_NEAR(world().raycast(Vec3(0), Vec3(0, 0, 1))->distance, 7, 1e-3f);
    wall.transform().set_local_scale(Vec3(1, 1, 2));
    EXPECT_NEAR(world().raycast(Vec3(0), Vec3(0, 0, 1))->distance, 4, 1e-3f);
    box->set_enabled(false);
    EXPECT_FALSE(world().raycast(Vec3(0), Vec3(0, 0, 1)));
    box->set_enabled(true);
    EXPECT_TRUE(world().raycast(Vec3(0), Vec3(0, 0, 1)));
}

// Casting through a gathered region must answer exactly what the full cast answers, ties
// between coincident surfaces included, and fall back to it whenever the region cannot answer.
TEST_F(Queries, CastsThroughARegionAnswerExactlyWhatTheFullCastAnswers) {
    ground();
    // Coincident tops and faces (ties), a sleeper in the resting world, a trigger, bodies.
    static_box("SlabA", Vec3(2, 0.5f, 2), Vec3(4, 1, 4));
    static_box("SlabB", Vec3(2, 0.5f, 2), Vec3(4, 1, 4));
    static_box("Pillar", Vec3(-3, 2, 1), Vec3(1, 4, 1));
    trigger_box("Zone", Vec3(0, 3, -2), Vec3(3, 3, 3));
    Rigidbody& prop = body_box("Prop", Vec3(4, 1.5f, -3), Vec3(1));
    prop.set_constraints(RigidbodyConstraints::FreezeAll);
    prop.sleep();
    body_sphere("Ball", Vec3(-1, 6, 3), 0.7f, 1, false);
    // These stand at x = 200 to 287, far outside the box gathered below.
    for (int i = 0; i < 30; ++i) static_box("Far" + std::to_string(i), Vec3(200 + 3 * i, 1, 200), Vec3(2));
    steps(5);
    ASSERT_TRUE(prop.is_sleeping());

    // A fixed seed and a generator written out here give the same sequence of numbers on each run.
    // The top 24 bits of the state, divided by 2^24, make a fraction from 0 up to but not
    // including 1, which a float holds exactly; a fraction of 0.5 between -4 and 4 gives 0.
    std::uint64_t state = 12345;
    auto rnd = [&](float lo, float hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
    };
    RayRegion region;
    const Vec3 lo(-6, -1, -6), hi(6, 8, 6);
    // Casts the same ray both ways and compares the results for equality, without tolerance, so a
    // different order of arithmetic or another choice between tied surfaces fails. The region is
    // captured by reference, so each round uses its latest gathering. A failed ASSERT leaves only
    // this lambda, and the loops go on to the next ray.
    auto same = [&](const char* what, int i, const Vec3& o, const Vec3& d, float len, std::uint32_t mask, bool triggers) {
        auto full = world().raycast(o, d, len, mask, triggers);
        auto through = world().raycast(region, o, d, len, mask, triggers);
        ASSERT_EQ(full.has_value(), through.has_value()) << what << " ray " << i;
        if (!full) return;
        EXPECT_EQ(full->collider, through->collider) << what << " ray " << i;
        EXPECT_EQ(full->distance, through->distance) << what << " ray " << i;
        EXPECT_EQ(full->point, through->point) << what << " ray " << i;
        EXPECT_EQ(full->normal, through->normal) << what << " ray " << i;
    };
    int hits = 0;
    for (int round = 0; round < 3; ++round) {
        // The same region object is filled again each round, after the prop has moved and a step
        // has run, so nothing of the earlier gathering may linger in its answers.
        world().gather_ray_region(lo, hi, region);
        ASSERT_TRUE(region.usable()) << "the far boxes are left out";
        for (int i = 0; i < 400; ++i) {
            // Short sweeps inside the box, some along an axis (Bullet's infinite inverse), some
            // starting on a surface; every fourth reaching out of the box (the full cast).
            Vec3 o(rnd(-5.5f, 5.5f), rnd(-0.5f, 7.5f), rnd(-5.5f, 5.5f));
            // y = 1 is the shared top of the two slabs (centre 0.5, height 1), so rays placed over
            // them begin exactly on a tied surface.
            if (i % 7 == 0) o.y = 1;
            Vec3 d = i % 5 == 0 ? Vec3(0, -1, 0) : glm::normalize(Vec3(rnd(-1, 1), rnd(-1, 1), rnd(-1, 1)));
            // The box measures 12 by 9 by 12, a diagonal of about 19, so a length of 50 leaves it
            // from any starting point.
            float len = i % 4 == 0 ? 50.0f : rnd(0.05f, 3);
            std::uint32_t mask = i % 3 == 0 ? ~0u : Layers::default_raycast_mask;
            same("steady", i, o, d, len, mask, i % 2 == 0);
            if (world().raycast(o, d, len)) ++hits;
        }
        // The world changing after the gathering: answers stay the full cast's.
        prop.game_object().transform().set_position(Vec3(rnd(-4, 4), 1.5f, rnd(-4, 4)));
        // The region still describes the prop's old place. These rays drop from y = 4 to exactly y
        // = 0, the ground's top, so both casts must also agree on a surface met at the very end.
        for (int i = 0; i < 50; ++i) {
            Vec3 o(rnd(-5, 5), 4, rnd(-5, 5));
            same("stale", i, o, Vec3(0, -1, 0), 4, ~0u, true);
        }
        steps(1);
    }
    // Two casts that both miss agree trivially. Requiring over 200 hits among the 1200 steady rays
    // keeps the comparison meaningful.
    EXPECT_GT(hits, 200) << "the rays meet surfaces";
}

TEST_F(Queries, SphereOverlapReturnsEachTouchingColliderOnce) {
    GameObject& a = static_box("A", Vec3(2, 0, 0), Vec3(2));
    GameObject& far = static_box("Far", Vec3(8, 0, 0), Vec3(2));
    GameObject& zone = trigger_box("Zone", Vec3(0, 2, 0), Vec3(2));
    GameObject& hidden = static_box("Hidden", Vec3(0, 0, 2), Vec3(2));
    hidden.set_layer(Layers::ignore_raycast);
    GameObject& truck = engine.create_object("Truck");
    truck.transform().set_position(Vec3(-1.8f, 0, 0));
    truck.add_component<Rigidbody>().set_use_gravity(false);
    GameObject& cab = static_box("Cab", Vec3(0, 0, 0.5f), Vec3(1), &truck);
    GameObject& bed = static_box("Bed", Vec3(0, 0, -0.5f), Vec3(1), &truck);
    // Side by side along z at x = -1.8, the two boxes reach x = -1.3, within the radius of 1.5
    // used below. They belong to one body, yet each must be listed.
    cab.transform().set_local_position(Vec3(0, 0, 0.5f));
    bed.transform().set_local_position(Vec3(0, 0, -0.5f));

    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->game_object().name());
        // Sorting makes the comparison independent of the order in which colliders are found,
        // while a collider listed twice would still show up twice and fail.
        std::sort(out.begin(), out.end());
        return out;
    };
    using Names = std::vector<std::string>;
    // A, Zone and Hidden each come within 1 m of the origin, but Hidden's layer is not in the
    // default mask; Far begins at x = 7.
    EXPECT_EQ(names(world().overlap_sphere(Vec3(0), 1.5f)), (Names{"A", "Bed", "Cab", "Zone"}));
    EXPECT_EQ(names(world().overlap_sphere(Vec3(0), 1.5f, Layers::default_raycast_mask, false)),
              (Names{"A", "Bed", "Cab"}));
    EXPECT_EQ(names(world().overlap_sphere(Vec3(0), 1.5f, ~0u)), (Names{"A", "Bed", "Cab", "Hidden", "Zone"}));
    EXPECT_EQ(names(world().overlap_sphere(Vec3(8, 0, 0), 0)), Names{"Far"});  // a point inside
    // Nothing in reach gives an empty list.
    EXPECT_EQ(names(world().overlap_sphere(Vec3(0, 50, 0), 3)), Names{});
    (void)a;
    (void)far;
    (void)zone;
}

}  // namespace
}  // namespace sky::physics_test
