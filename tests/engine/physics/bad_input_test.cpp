// Bad numbers never reach the simulation: each is refused with one log line and the world goes
// on as if it had not been asked.
#include <cmath>
#include <functional>
#include <limits>

#include "engine/physics/mesh_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sky::physics_test {
namespace {

using BadInput = PhysicsTest;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// isfinite is false for NaN and for both infinities, so one bad component fails the whole vector.
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Each case repeats the same short run with one bad call in the middle, and the result must match
// a run without the call.
TEST_F(BadInput, IsRefusedWithOneLogLineAndChangesNothing) {
    struct Case {
        const char* name;
        // Receives both the body and the world, so setters on a body and queries on the world fit
        // in one table.
        std::function<void(Rigidbody&, PhysicsWorld&)> act;
    };
    const Case cases[] = {
        {"NaN force", [](Rigidbody& rb, PhysicsWorld&) { rb.add_force(Vec3(nan, 0, 0)); }},
        {"infinite relative force", [](Rigidbody& rb, PhysicsWorld&) { rb.add_relative_force(Vec3(0, inf, 0)); }},
        {"NaN torque", [](Rigidbody& rb, PhysicsWorld&) { rb.add_torque(Vec3(0, 0, nan), ForceMode::Impulse); }},
        {"force at a NaN point",
         [](Rigidbody& rb, PhysicsWorld&) { rb.add_force_at_position(Vec3(1, 0, 0), Vec3(nan, 0, 0)); }},
        {"NaN velocity", [](Rigidbody& rb, PhysicsWorld&) { rb.set_velocity(Vec3(nan)); }},
        {"infinite angular velocity", [](Rigidbody& rb, PhysicsWorld&) { rb.set_angular_velocity(Vec3(inf)); }},
        {"zero mass", [](Rigidbody& rb, PhysicsWorld&) { rb.set_mass(0); }},
        {"negative mass", [](Rigidbody& rb, PhysicsWorld&) { rb.set_mass(-3); }},
        {"NaN mass", [](Rigidbody& rb, PhysicsWorld&) { rb.set_mass(nan); }},
        {"negative drag", [](Rigidbody& rb, PhysicsWorld&) { rb.set_drag(-1); }},
        {"zero solver iterations", [](Rigidbody& rb, PhysicsWorld&) { rb.set_solver_iterations(0); }},
        {"explosion with NaN radius",
         [](Rigidbody& rb, PhysicsWorld&) { rb.add_explosion_force(10, Vec3(0), nan, 0); }},
        {"explosion with infinite strength",
         [](Rigidbody& rb, PhysicsWorld&) { rb.add_explosion_force(inf, Vec3(0), 10, 0); }},
        {"NaN position", [](Rigidbody& rb, PhysicsWorld&) { rb.set_position(Vec3(nan)); }},
        {"NaN set straight on the transform",
         [](Rigidbody& rb, PhysicsWorld&) { rb.transform().set_position(Vec3(0, nan, 0)); }},
        {"negative box size",
         [](Rigidbody& rb, PhysicsWorld&) { rb.game_object().get_component<BoxCollider>()->set_size(Vec3(-1)); }},
        {"NaN centre",
         [](Rigidbody& rb, PhysicsWorld&) { rb.game_object().get_component<BoxCollider>()->set_center(Vec3(nan)); }},
        {"ray with NaN origin", [](Rigidbody&, PhysicsWorld& w) { w.raycast(Vec3(nan), Vec3(0, 0, 1)); }},
        {"ray with zero direction", [](Rigidbody&, PhysicsWorld& w) { w.raycast(Vec3(0), Vec3(0)); }},
        {"ray with negative length", [](Rigidbody&, PhysicsWorld& w) { w.raycast(Vec3(0), Vec3(0, 0, 1), -1); }},
        {"overlap with negative radius", [](Rigidbody&, PhysicsWorld& w) { w.overlap_sphere(Vec3(0), -2); }},
        {"infinite gravity", [](Rigidbody&, PhysicsWorld& w) { w.set_gravity(Vec3(0, -inf, 0)); }},
    };
    // The reference run: what the body does when nothing is asked of it.
    auto run = [&](const Case* c) {
        // Name, place, size and starting velocity are the same in every run, so a difference at
        // the end can only come from the bad call or from something an earlier case left behind in
        // the world.
        Rigidbody& rb = body_box("Box", Vec3(0, 10, 0), Vec3(1, 2, 1));
        rb.set_velocity(Vec3(1, 0, 0));
        // The body is already moving in the simulation when the bad call comes.
        steps(2);
        // Drops whatever the setup logged, so the count below starts at the call.
        log.clear();
        if (c) c->act(rb, world());
        // Counted before the next steps, so the line has to be written by the call itself and not
        // by a later step that stumbles on the value.
        std::size_t lines = log.lines().size();
        steps(20);
        // Copied out now, because the body is destroyed before the lambda returns.
        std::pair<Vec3, Vec3> out{rb.position(), rb.velocity()};
        EXPECT_TRUE(finite(rb.position()) && finite(rb.velocity()) && finite(rb.angular_velocity()));
        // Catches a refused mass that was stored all the same: 0, -3 and NaN must all leave the
        // mass at 1.
        EXPECT_FLOAT_EQ(rb.mass(), 1);
        // Removed at once, so the next case's box does not start inside this one.
        engine.destroy_immediate(rb.game_object());
        return std::pair{out, lines};
    };
    auto [expected, no_lines] = run(nullptr);
    // The setup and the steps log nothing by themselves, so the single line in each case belongs
    // to its bad call.
    EXPECT_EQ(no_lines, 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [got, lines] = run(&c);
        EXPECT_EQ(lines, 1u);
        // A NaN result fails here too, since a comparison with NaN is false.
        EXPECT_LT(glm::length(got.first - expected.first), 1e-4f);
        EXPECT_LT(glm::length(got.second - expected.second), 1e-4f);
    }
    // The world is shared by all the cases, so gravity is checked once more after the last one,
    // which tried to make it infinite.
    EXPECT_EQ(world().gravity(), Vec3(0, -9.81f, 0));
}

TEST_F(BadInput, ANonFiniteParentKeepsTheBodyAndItsChildCollidersFinite) {
    GameObject& base = engine.create_object("Base");
    GameObject& heli = engine.create_object("Heli", &base);
    heli.transform().set_position(Vec3(0, 10, 0));
    auto& rb = heli.add_component<Rigidbody>();
    // Without gravity the body stays at height 10, where the ray below looks for the cabin.
    rb.set_use_gravity(false);
    // A child of the body's object, so its place in the world hangs on both parents.
    GameObject& cabin = static_box("Cabin", Vec3(0, 10, 2), Vec3(1), &heli);
    steps(2);
    log.clear();
    // Only the topmost object gets the bad value; the body and the cabin inherit it through the
    // hierarchy.
    base.transform().set_position(Vec3(nan, 0, 0));
    steps(5);
    // One line for all five steps, not one a step.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(finite(rb.velocity()) && finite(rb.angular_velocity()));
    auto hit = world().raycast(Vec3(0, 10, 10), Vec3(0, 0, -1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->game_object(), &cabin);
    // The cabin is 1 m deep and centred on z = 2, so a ray coming from z = 10 meets its face at
    // 2.5, where it was before the parent went bad.
    EXPECT_NEAR(hit->point.z, 2.5f, 1e-3f);
}

TEST_F(BadInput, BadContentValuesAreReplacedAndBadMeshesLeftOut) {
    // Fields written straight (as the content loader does) before the body wakes.
    GameObject& o = engine.create_object("Loaded", nullptr, false);
    // The object is created inactive, so the fields below are set before the body wakes.
    o.add_component<BoxCollider>();
    auto& rb = o.add_component<Rigidbody>();
    // Writing through the type's fields does not call set_mass or set_drag, so the bad values have
    // to be caught on waking.
    const TypeInfo& type = rb.type();
    type.field("mass")->set(rb, FieldValue{-5.0f});
    type.field("drag")->set(rb, FieldValue{-1.0f});
    o.set_active(true);
    // Each bad field gets its own replacement: mass -5 becomes 1 and drag -1 becomes 0.
    EXPECT_FLOAT_EQ(rb.mass(), 1);
    EXPECT_FLOAT_EQ(rb.drag(), 0);
    EXPECT_EQ(log.count("Rigidbody on '/Loaded': mass -5.000000 must be a finite number above 0; using 1"), 1u);
    steps(5);
    EXPECT_TRUE(finite(rb.position()));
    engine.destroy_immediate(o);

    GameObject& g = engine.create_object("Ground");
    auto& mesh = g.add_component<MeshCollider>();
    log.clear();
    // Two vertices allow only the indices 0 and 1, so index 2 is out of range and the whole mesh
    // is refused.
    mesh.set_mesh({Vec3(0), Vec3(1, 0, 0)}, {0, 1, 2});
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(mesh.triangles().empty());
    // Written directly, the same mesh is left out of the world, with one line.
    MeshCollider::static_type().field("triangles")->set(mesh, FieldValue{FieldList{{0}, {1}, {7}}});
    // Three vertices now, but the triangle written above names index 7.
    MeshCollider::static_type().field("vertices")->set(
        mesh, FieldValue{FieldList{{Vec3(0)}, {Vec3(1, 0, 0)}, {Vec3(0, 0, 1)}}});
    // Switching off and on comes after both fields are written, so the collider comes back with
    // the complete bad mesh.
    g.set_active(false);
    g.set_active(true);
    steps(5);
    // One line from set_mesh and one from the direct write; the five steps do not repeat it.
    EXPECT_EQ(log.lines().size(), 2u);
    // The ray passes through (0.2, 0.2), inside the triangle these three vertices span, so it
    // would hit if the mesh had been let in with repaired indices.
    EXPECT_FALSE(world().raycast(Vec3(0.2f, 1, 0.2f), Vec3(0, -1, 0)));
}

}  // namespace
}  // namespace sky::physics_test
