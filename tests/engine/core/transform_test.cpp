// Placement: the Euler convention, world and local round trips through rotated and scaled
// parents, re-parenting and look-at.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "tests/support/engine_fixture.h"

namespace sky {
namespace {

::testing::AssertionResult near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    // The tolerance is an absolute distance between the two points, not a per-axis or relative
    // error.
    float d = glm::distance(actual, expected);
    // A NaN in either vector makes d NaN, and this comparison is then false, so the check fails
    // instead of passing unnoticed.
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << d
                                         << " from (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

::testing::AssertionResult same_rotation(const Quat& actual, const Quat& expected, float degrees = 1e-2f) {
    // Compares the turn between the two rotations, in degrees, not their components, so q and -q
    // count as equal.
    float d = quat_angle_between(actual, expected);
    if (d <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << d << " degrees";
}

// One worked rotation: euler holds pitch, yaw and roll in degrees about x, y and z, and turning
// input by it must give output.
struct EulerCase {
    Vec3 euler;
    Vec3 input;
    Vec3 output;
};

class EulerConvention : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerConvention, TurnsVectorsAsDocumented) {
    const EulerCase& c = GetParam();
    EXPECT_TRUE(near(quat_from_euler(c.euler) * c.input, c.output));
}

// The cases with two angles pin the order roll, pitch, yaw. For {90, 0, 90}, roll takes up to
// -right and pitch about the x axis leaves it there; pitching first would take up to forward,
// where roll no longer moves it. A change of order in quat_from_euler therefore fails here even
// though the single-angle cases still pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerConvention,
    ::testing::Values(EulerCase{{0, 90, 0}, vec3_forward, vec3_right},     // positive yaw turns right
                      EulerCase{{0, -90, 0}, vec3_forward, -vec3_right},   //
                      EulerCase{{90, 0, 0}, vec3_forward, -vec3_up},       // positive pitch looks down
                      EulerCase{{-90, 0, 0}, vec3_forward, vec3_up},       //
                      EulerCase{{0, 0, 90}, vec3_right, vec3_up},          // positive roll lifts the right
                      EulerCase{{90, 90, 0}, vec3_right, -vec3_forward},   // pitch before yaw
                      EulerCase{{90, 0, 90}, vec3_up, -vec3_right},        // roll before pitch
                      EulerCase{{0, 90, 90}, vec3_up, vec3_forward},       // roll before yaw
                      EulerCase{{0, 450, 0}, vec3_forward, vec3_right}));  // whole turns drop out

class EulerRoundTrip : public ::testing::TestWithParam<Vec3> {};

// The angles themselves are not compared with the input, because several triples name one
// rotation: (100, 10, 20) is the same turn as (80, 190, 200). Only the range, 0 up to but not
// including 360, and the rotation rebuilt from the angles are checked.
TEST_P(EulerRoundTrip, GivesAnglesInRangeForTheSameRotation) {
    Quat q = quat_from_euler(GetParam());
    Vec3 e = quat_to_euler(q);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(e[i], 0.0f);
        EXPECT_LT(e[i], 360.0f);
    }
    // Near straight up or down yaw and roll fold together; float leaves a few hundredths there.
    EXPECT_TRUE(same_rotation(quat_from_euler(e), q, 0.06f));
}

// The pitches close to 90 and -90 approach the poles from both sides and also land on them. The
// roll of -0.001 must come back inside the range, not stay just below zero, and the 720s add whole
// turns.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(Vec3(0, 0, 0), Vec3(10, 20, 30), Vec3(-10, -20, -30), Vec3(45, 180, 0),
                                           Vec3(80, 300, 170), Vec3(100, 10, 20), Vec3(89.5f, 45, 10),
                                           Vec3(89.8f, 45, 80), Vec3(89.9f, 45, 80), Vec3(89.99f, 45, 30),
                                           Vec3(90, 30, 0), Vec3(90, 30, 40), Vec3(-90, 200, 15),
                                           Vec3(-90.25f, 200, 0), Vec3(0, 0, -0.001f), Vec3(720, -720, 359.999f)));

// These pitches stay well away from the poles and within a quarter turn of level, so the angles
// can be compared directly. Negative ones come back with a full turn added, -10 as 350.
TEST(EulerAngles, PlainAnglesComeBackAsGiven) {
    struct Case {
        Vec3 in, out;
    };
    for (Case c : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, -20, -30}, {350, 340, 330}},
                   Case{{0, 450, 0}, {0, 90, 0}}, Case{{45, 270, 5}, {45, 270, 5}}}) {
        // The three angles are compared as a plain vector, with no wrap-around: a zero that came
        // back as 359.999 would count as nearly 360 away and fail.
        EXPECT_TRUE(near(quat_to_euler(quat_from_euler(c.in)), c.out, 1e-2f))
            << c.in.x << " " << c.in.y << " " << c.in.z;
    }
}

TEST(QuatAngleBetween, ResolvesSmallAnglesAndIgnoresSign) {
    for (Vec3 e : {Vec3(0, 0, 0), Vec3(89.6f, 200, 30), Vec3(10, 20, 30), Vec3(-45, 300, 170)}) {
        Quat q = quat_from_euler(e);
        EXPECT_LT(quat_angle_between(q, q), 1e-3f);
        EXPECT_LT(quat_angle_between(q, -q), 1e-3f) << "q and -q are the same rotation";
        // The cosine of half of 0.01 degrees differs from 1 by about 4e-9, which a float rounds
        // away, so an angle taken from the arc cosine of a float dot product would read 0 here.
        // The axis is also not of unit length, and the angle must still come out as 0.01.
        EXPECT_NEAR(quat_angle_between(q, q * quat_angle_axis(0.01f, {1, 2, 3})), 0.01f, 1e-3f);
        EXPECT_NEAR(quat_angle_between(q, quat_angle_axis(90, vec3_up) * q), 90.0f, 1e-3f);
        // The result is the shorter way round: 270 degrees one way is 90 the other.
        EXPECT_NEAR(quat_angle_between(q, quat_angle_axis(270, vec3_up) * q), 90.0f, 1e-3f);
    }
}

class TransformTest : public test::EngineFixture {
protected:
    // Runs before the base fixture is torn down, so the scene's objects go while the engine is
    // still whole.
    ~TransformTest() override { engine.clear_scene(); }

    // A parent that moves, turns and scales everything beneath it.
    GameObject& make_parent(Vec3 scale = Vec3(2)) {
        GameObject& p = engine.create_object("Parent");
        p.transform().set_local_position({1, 2, 3});
        p.transform().set_local_rotation(quat_from_euler({10, 40, -20}));
        // A uniform scale, as in the default, lets a turned child keep its exact shape when it
        // changes parent; an uneven one would shear it, which position, rotation and scale cannot
        // express.
        p.transform().set_local_scale(scale);
        return p;
    }
};

TEST_F(TransformTest, WorldPlacementFollowsTheParentChain) {
    GameObject& parent = make_parent({1, 2, 3});
    GameObject& child = engine.create_object("Child", &parent);
    child.transform().set_local_position({1, 1, 1});
    child.transform().set_local_rotation(quat_from_euler({0, 90, 0}));

    Quat pr = quat_from_euler({10, 40, -20});
    // The second (1, 2, 3) is the child's local (1, 1, 1) after the parent's scale, not the
    // parent's position: scale comes first, then rotation, then the move.
    EXPECT_TRUE(near(child.transform().position(), Vec3(1, 2, 3) + pr * Vec3(1, 2, 3)));
    EXPECT_TRUE(same_rotation(child.transform().rotation(), pr * quat_from_euler({0, 90, 0})));
    EXPECT_TRUE(near(child.transform().forward(), pr * vec3_right));
    // The scales are multiplied axis by axis without regard to the child's own quarter turn;
    // measured along its turned axes, x and z would swap to give (3, 2, 1).
    EXPECT_TRUE(near(child.transform().lossy_scale(), Vec3(1, 2, 3)));
}

// The setters take world values and must work back through two turned and scaled parents to local
// ones. The scales 2 and 0.5 cancel for the leaf, but mid's own offset of 1 is still stretched to
// 2.
TEST_F(TransformTest, WorldSettersRoundTripThroughRotatedScaledParents) {
    GameObject& parent = make_parent();
    GameObject& mid = engine.create_object("Mid", &parent);
    mid.transform().set_local_position({0, 1, 0});
    mid.transform().set_local_rotation(quat_from_euler({30, 0, 60}));
    mid.transform().set_local_scale(Vec3(0.5f));
    GameObject& leaf = engine.create_object("Leaf", &mid);
    Transform& t = leaf.transform();

    const Vec3 world_pos(-4, 7, 2.5f);
    const Quat world_rot = quat_from_euler({-15, 120, 33});
    t.set_position(world_pos);
    t.set_rotation(world_rot);
    // Read only after both setters have run, so this also shows that setting the rotation left the
    // position alone.
    EXPECT_TRUE(near(t.position(), world_pos));
    EXPECT_TRUE(same_rotation(t.rotation(), world_rot));

    t.set_position_and_rotation(-world_pos, quat_identity());
    EXPECT_TRUE(near(t.position(), -world_pos));
    EXPECT_TRUE(same_rotation(t.rotation(), quat_identity()));

    const Vec3 local(0.3f, -2, 5);
    EXPECT_TRUE(near(t.inverse_transform_point(t.transform_point(local)), local));
    EXPECT_TRUE(near(t.inverse_transform_direction(t.transform_direction(vec3_up)), vec3_up));
    // Same answer as the matrix.
    EXPECT_TRUE(near(Vec3(t.local_to_world() * Vec4(local, 1)), t.transform_point(local)));
}

TEST_F(TransformTest, SetParentKeepingWorldPlacement) {
    GameObject& parent = make_parent();
    GameObject& other = engine.create_object("Other");
    GameObject& moved = engine.create_object("Moved");
    moved.transform().set_position({5, -1, 2});
    moved.transform().set_rotation(quat_from_euler({0, 30, 10}));
    moved.transform().set_local_scale(Vec3(3));
    const Vec3 pos = moved.transform().position();
    const Quat rot = moved.transform().rotation();

    moved.set_parent(&parent);
    EXPECT_EQ(moved.parent(), &parent);
    EXPECT_TRUE(near(moved.transform().position(), pos));
    EXPECT_TRUE(same_rotation(moved.transform().rotation(), rot));
    EXPECT_TRUE(near(moved.transform().lossy_scale(), Vec3(3)));
    // World scale 3 under a parent scaled by 2 needs a local scale of 3 / 2 = 1.5; going back to
    // the top turns it into 3 again.
    EXPECT_TRUE(near(moved.transform().local_scale(), Vec3(1.5f)));

    // Back to the top, still in place; and the top-level order puts it last.
    moved.set_parent(nullptr);
    EXPECT_EQ(moved.parent(), nullptr);
    EXPECT_TRUE(near(moved.transform().position(), pos));
    EXPECT_TRUE(same_rotation(moved.transform().rotation(), rot));
    EXPECT_TRUE(near(moved.transform().local_scale(), Vec3(3)));
    EXPECT_EQ(engine.scene().roots().back().get(), &moved);
    // The top level is now Parent, Other, Moved, so Other has index 1.
    EXPECT_EQ(other.sibling_index(), 1u);
}

TEST_F(TransformTest, SetParentKeepingLocalPlacement) {
    GameObject& parent = make_parent();
    GameObject& moved = engine.create_object("Moved");
    moved.transform().set_local_position({1, 0, 0});
    moved.set_parent(&parent, false);
    EXPECT_TRUE(near(moved.transform().local_position(), Vec3(1, 0, 0)));
    // With false the local numbers stay and the world place jumps to wherever the parent puts (1,
    // 0, 0).
    EXPECT_TRUE(near(moved.transform().position(), parent.transform().transform_point({1, 0, 0})));
}

// B already hangs under A, so putting A under B would close a loop, and a walk up the parents
// would never end. The call must leave both links as they were and log one line.
TEST_F(TransformTest, SetParentRefusesCycles) {
    GameObject& a = engine.create_object("A");
    GameObject& b = engine.create_object("B", &a);
    LogCapture capture;
    a.set_parent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTargetWithUpKeptUp) {
    GameObject& parent = make_parent();
    GameObject& eye = engine.create_object("Eye", &parent);
    eye.transform().set_position({1, 1, 1});
    const Vec3 target(11, 1, 11);
    eye.transform().look_at(target);
    Transform& t = eye.transform();
    EXPECT_TRUE(near(t.forward(), glm::normalize(target - t.position())));
    // The line of sight from (1, 1, 1) to (11, 1, 11) is level, so with no roll right has no
    // height and up is almost exactly world up, despite the tilted parent.
    EXPECT_NEAR(t.right().y, 0.0f, 1e-4f);
    EXPECT_GT(t.up().y, 0.99f);

    // Straight up: forward still points there and nothing is NaN.
    t.look_at(t.position() + Vec3(0, 5, 0));
    // Looking along world up leaves no sideways direction to derive: the cross product of the two
    // is zero, and normalising that would give NaN.
    EXPECT_TRUE(near(t.forward(), vec3_up));
    EXPECT_FALSE(std::isnan(t.up().x) || std::isnan(t.up().y) || std::isnan(t.up().z));

    // Its own position: no change.
    Quat before = t.rotation();
    t.look_at(t.position());
    EXPECT_TRUE(same_rotation(t.rotation(), before));
}

TEST_F(TransformTest, RotateAboutOwnAxesOrWorldAxes) {
    Transform& own = engine.create_object("Own").transform();
    Transform& world = engine.create_object("World").transform();
    own.set_rotation(quat_from_euler({0, 90, 0}));
    world.set_rotation(quat_from_euler({0, 90, 0}));
    own.rotate({90, 0, 0});          // about its own right: its nose goes down
    world.rotate({90, 0, 0}, true);  // about world X, along which it points: a roll
    // Both start out facing right. The own-axis turn acts before the existing rotation and the
    // world-axis turn after it, which is why the same angles give different results.
    EXPECT_TRUE(near(own.forward(), -vec3_up));
    EXPECT_TRUE(near(world.forward(), vec3_right));
    EXPECT_TRUE(near(world.up(), vec3_forward));
}

// World placements are kept between reads; every way a chain can change must show at once in
// every transform beneath it, read before and after the change.
TEST_F(TransformTest, KeptWorldPlacementsFollowEveryChangeUpTheChain) {
    GameObject& top = make_parent();
    GameObject& mid = engine.create_object("Mid", &top);
    mid.transform().set_local_position({0, 1, 0});
    GameObject& leaf = engine.create_object("Leaf", &mid);
    leaf.transform().set_local_position({1, 0, 0});
    GameObject& other = make_parent({1, 1, 1});
    other.transform().set_local_position({-5, 0, 0});
    // The whole chain multiplied out afresh, in the order the kept matrices are made: the same
    // numbers exactly.
    auto fresh_matrix = [&](const Transform& t) {
        Mat4 m(1.0f);
        std::vector<const Transform*> chain;
        for (const Transform* p = &t; p; p = p->parent()) chain.insert(chain.begin(), p);
        // The chain runs from the root down, giving ((root * mid) * leaf). Float products depend
        // on their grouping, so another order could differ in the last bits and fail the exact
        // comparisons below.
        for (const Transform* p : chain) m = m * trs_matrix(p->local_position(), p->local_rotation(), p->local_scale());
        return m;
    };
    auto fresh = [&](const Transform& t) { return Vec3(fresh_matrix(t)[3]); };
    // The changes add up, each starting from the state the one before it left, so their order
    // matters: mid can only go back under top once it has been moved away.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"top moved", [&] { top.transform().set_position({4, 0, 0}); }},
        {"top turned", [&] { top.transform().rotate({0, 30, 0}); }},
        {"top scaled", [&] { top.transform().set_local_scale({1, 3, 1}); }},
        {"mid moved silently", [&] { mid.transform().set_world_pose_silently({0, 9, 0}, quat_identity()); }},
        {"mid to another parent, world kept", [&] { mid.transform().set_parent(&other.transform()); }},
        {"mid to the top of the scene, local kept", [&] { mid.transform().set_parent(nullptr, false); }},
        {"mid back under top, local kept", [&] { mid.transform().set_parent(&top.transform(), false); }},
        {"leaf turned about world axes", [&] { leaf.transform().rotate({0, 0, 45}, true); }},
        {"leaf turned in place", [&] { leaf.transform().set_local_rotation(quat_from_euler({5, 0, 0})); }},
        {"leaf scaled", [&] { leaf.transform().set_local_scale({1, 1, 4}); }},
    };
    for (const auto& c : changes) {
        (void)leaf.transform().position();  // kept from before the change
        c.change();
        EXPECT_TRUE(near(leaf.transform().position(), fresh(leaf.transform()))) << c.what;
        EXPECT_TRUE(near(Vec3(leaf.transform().local_to_world()[3]), fresh(leaf.transform()))) << c.what;
        EXPECT_EQ(leaf.transform().local_to_world(), fresh_matrix(leaf.transform())) << c.what;
        // Besides checking mid, this read leaves its matrix kept for the next round, so the next
        // change has to refresh mid as well as leaf.
        EXPECT_EQ(mid.transform().local_to_world(), fresh_matrix(mid.transform())) << c.what;
    }
    // A copy placed on creation starts from its own placement, not the original's.
    GameObject& copy = engine.instantiate(mid, Vec3(7, 7, 7), quat_identity());
    // By now mid and leaf have been read and hold kept placements, so a copy that took those over
    // would show up at the original's place. The child is checked too, since it must follow the
    // copy.
    EXPECT_TRUE(near(copy.transform().position(), Vec3(7, 7, 7)));
    EXPECT_TRUE(near(copy.child(0)->transform().position(), fresh(copy.child(0)->transform())));
    EXPECT_EQ(copy.child(0)->transform().local_to_world(), fresh_matrix(copy.child(0)->transform()));
}

}  // namespace
}  // namespace sky
