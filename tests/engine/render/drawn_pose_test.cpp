// Bodies that interpolate are drawn between their last two fixed-step poses; the others where
// their transform is.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "tests/support/engine_fixture.h"

namespace sky::test {
namespace {

struct DrawnPose : EngineFixture {
    // Only the parent gets a body. The child has just a renderer, one unit up, so any blending
    // seen on it must have come through its parent.
    GameObject& mover(const char* name, bool interpolate, float z) {
        GameObject& o = engine.create_object(name);
        o.transform().set_position({0, 0, z});
        o.add_component<BoxCollider>();
        auto& body = o.add_component<Rigidbody>();
        // Without gravity the motion stays along x, so the child's drawn height can be checked
        // against exactly 1.
        body.set_use_gravity(false);
        body.set_interpolate(interpolate);
        body.set_velocity({6, 0, 0});  // 0.12 m a fixed step
        o.add_component<MeshRenderer>();
        GameObject& child = engine.create_object("Child", &o);
        child.transform().set_local_position({0, 1, 0});
        child.add_component<MeshRenderer>();
        return o;
    }
    // glm matrices are column-major, so column 3 holds the translation; Vec3 drops its w. The
    // object must have a MeshRenderer.
    static Vec3 drawn_at(const GameObject& o) { return Vec3(o.get_component<MeshRenderer>()->drawn_matrix()[3]); }
};

TEST_F(DrawnPose, InterpolatingBodiesAreDrawnBetweenSteps) {
    RenderSystem::install(engine);
    GameObject& smooth = mover("Smooth", true, 0);
    GameObject& plain = mover("Plain", false, 10);
    step(7);  // 7/60 s: 5 fixed steps, and 0.0167 s into the next one
    // With steps of 0.02 s the blend is about 0.0167 / 0.02 = 0.83. After five steps of 0.12 the
    // poses are near x = 0.48 and 0.60, so the smooth body is drawn near 0.58. A blend of 1 would
    // hide the difference from the plain body.
    float blend = RenderSystem::of(engine).step_blend();
    ASSERT_GT(blend, 0.5f);
    ASSERT_LT(blend, 1.0f);
    auto* body = smooth.get_component<Rigidbody>();
    Vec3 expected = glm::mix(body->previous_position(), body->position(), blend);
    EXPECT_NEAR(glm::length(body->position() - body->previous_position()), 0.12f, 1e-3);
    EXPECT_NEAR(drawn_at(smooth).x, expected.x, 1e-4);
    EXPECT_NEAR(drawn_at(*smooth.child(0)).x, expected.x, 1e-4);  // children ride along
    EXPECT_NEAR(drawn_at(*smooth.child(0)).y, 1.0f, 1e-4);
    EXPECT_NEAR(drawn_at(plain).x, plain.transform().position().x, 1e-5);
    EXPECT_NEAR(drawn_at(*plain.child(0)).x, plain.transform().position().x, 1e-5);
}

}  // namespace
}  // namespace sky::test
