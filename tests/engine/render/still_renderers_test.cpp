// Renderers that stand still are kept in a spatial grid and tested only where a camera looks;
// the verdicts and callbacks must be exactly those of testing each renderer every pass. Here a
// turning, moving camera sweeps a city of boxes while some of them move, change layer, change
// parent, ride on bodies or are switched off, and every pass each renderer is checked against a
// direct test of its world box.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "tests/support/engine_fixture.h"

namespace sky::test {

class StillProbe : public Component {
    SKY_COMPONENT(StillProbe)
public:
    int visible = 0, invisible = 0;
    void on_became_visible() override { ++visible; }
    void on_became_invisible() override { ++invisible; }
};
SKY_REGISTER_COMPONENT(StillProbe)

namespace {

constexpr int small_props = 8;

struct StillRenderers : EngineFixture {
    GameObject* eye = nullptr;
    Camera* cam = nullptr;
    std::vector<GameObject*> boxes;

    StillRenderers() {
        RenderSystem::install(engine);
        eye = &engine.create_object("Camera");
        eye->transform().set_position({0, 20, 0});
        cam = &eye->add_component<Camera>();
        cam->far_clip = 150;
        std::array<float, Layers::count> d{};
        d[small_props] = 250;
        cam->set_layer_cull_distances(d);
        for (int i = 0; i < 30; ++i)
            for (int j = 0; j < 30; ++j) {
                GameObject& o = engine.create_object("Box");
                o.set_layer((i + j) % 3 == 0 ? small_props : 0);
                o.transform().set_position({-290 + 20.0f * i, 3, -290 + 20.0f * j});
                o.transform().set_local_scale({4, 6 + static_cast<float>((i * 7 + j * 3) % 9), 4});
                o.add_component<MeshRenderer>();
                o.add_component<StillProbe>();
                boxes.push_back(&o);
            }
    }

    // What testing the renderer on its own against one camera says: the camera draws its layer
    // and its world box lies in the view and within the layer's distance.
    static bool sees(const Camera& c, const MeshRenderer& r) {
        int layer = r.game_object().layer();
        if (!c.draws_layer(layer)) return false;
        const Transform& t = c.transform();
        Mat4 view_proj = c.projection_matrix(16.0f / 9.0f) * c.view_matrix();
        Frustum f = Frustum::from(view_proj, t.position(), t.forward());
        Bounds b = transform_bounds(primitive_mesh(r.mesh()).bounds, r.transform().local_to_world());
        return f.intersects(b, c.far_for_layer(layer));
    }
    bool expected(const MeshRenderer& r) const {
        return r.is_active_and_enabled() && cam->is_active_and_enabled() && sees(*cam, r);
    }
    // Every box as the direct test says, and one callback for every change of its verdict.
    void check(int frame) {
        for (GameObject* o : boxes) {
            const auto* r = o->get_component<MeshRenderer>();
            const auto* p = o->get_component<StillProbe>();
            ASSERT_EQ(r->is_visible(), expected(*r)) << "frame " << frame << " at " << o->transform().position().x << ", "
                                                     << o->transform().position().z;
            ASSERT_EQ(p->visible - p->invisible, r->is_visible() ? 1 : 0) << "frame " << frame;
        }
    }
};

TEST_F(StillRenderers, AreJudgedExactlyAsIfEachWereTestedEveryPass) {
    engine.pointers().window_size = Vec2(1600, 900);
    GameObject& carrier = engine.create_object("Carrier");
    GameObject& lift = engine.create_object("Lift");
    lift.add_component<BoxCollider>();
    auto& lift_body = lift.add_component<Rigidbody>();
    lift_body.set_use_gravity(false);
    std::size_t most_still = 0;
    for (int frame = 0; frame < 400; ++frame) {
        eye->transform().rotate({0, 2.5f, 0}, true);
        eye->transform().translate({0.3f, 0, 0.2f}, true);
        GameObject& a = *boxes[static_cast<std::size_t>((frame * 37) % boxes.size())];
        GameObject& b = *boxes[static_cast<std::size_t>((frame * 53 + 11) % boxes.size())];
        switch (frame % 8) {
            case 1: a.transform().translate({5, 0, -3}, true); break;
            case 2: a.set_layer(a.layer() == 0 ? small_props : 0); break;
            case 3: a.transform().set_parent(&carrier.transform()); break;
            case 4: a.get_component<MeshRenderer>()->set_enabled(false); break;
            case 5: a.get_component<MeshRenderer>()->set_enabled(true); break;
            case 6: a.transform().set_parent(&lift.transform()); break;
            case 7: b.transform().set_local_scale({4, 30, 4}); break;
            default: break;
        }
        if (frame % 50 == 20) lift_body.set_interpolate(!lift_body.interpolate());
        if (frame % 60 == 30) cam->culling_mask = cam->culling_mask == -1 ? ~(1 << small_props) : -1;
        // The carrier drifts, taking the boxes put under it along; the lift rises.
        carrier.transform().translate({0, 0, 0.5f}, true);
        lift_body.set_velocity({0, 0.5f, 0});
        if (frame % 100 == 70) cam->set_enabled(false);
        if (frame % 100 == 75) cam->set_enabled(true);
        step();
        most_still = std::max(most_still, RenderSystem::of(engine).still_renderer_count());
        // Boxes riding the interpolating lift are drawn where it blends to: judged elsewhere.
        if (lift_body.interpolate()) continue;
        check(frame);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(most_still, boxes.size() / 2) << "the still boxes went into the grid";
}

TEST_F(StillRenderers, FollowTheirParentsAndTheBodiesTheyRideOn) {
    // A still box under a parent that moves later, and one on a body that starts interpolating.
    eye->transform().set_position({0, 3, -30});
    GameObject& parent = engine.create_object("Parent");
    GameObject& child = engine.create_object("Child", &parent);
    child.add_component<MeshRenderer>();
    GameObject& riding = engine.create_object("Riding");
    riding.transform().set_position({3, 0, 0});
    riding.add_component<BoxCollider>();
    auto& body = riding.add_component<Rigidbody>();
    body.set_use_gravity(false);
    riding.add_component<MeshRenderer>();
    step(5);
    ASSERT_GE(RenderSystem::of(engine).still_renderer_count(), 2u);
    parent.transform().set_position({0, 0, 10});
    body.set_interpolate(true);
    body.set_velocity({6, 0, 0});
    step(7);
    const auto* r = child.get_component<MeshRenderer>();
    EXPECT_NEAR(r->drawn_matrix()[3].z, 10.0f, 1e-5);
    EXPECT_NEAR(r->bounds().center().z, 10.0f, 1e-5);
    float blend = RenderSystem::of(engine).step_blend();
    Vec3 blended = glm::mix(body.previous_position(), body.position(), blend);
    EXPECT_NEAR(riding.get_component<MeshRenderer>()->drawn_matrix()[3].x, blended.x, 1e-4);
}

TEST_F(StillRenderers, EachCameraSeesExactlyWhatItWouldAlone) {
    // A second camera high up, looking down and turning the other way, far enough to hold whole
    // blocks of the grid while the first sees parts of them; at times it draws the small props
    // only, and the first camera goes off and on, so the second takes the first bit.
    engine.pointers().window_size = Vec2(1600, 900);
    GameObject& eye2 = engine.create_object("Camera2");
    eye2.transform().set_position({120, 90, -60});
    eye2.transform().set_euler_angles({40, 0, 0});
    auto& cam2 = eye2.add_component<Camera>();
    cam2.depth = 1;
    cam2.far_clip = 400;
    std::array<float, Layers::count> d{};
    d[small_props] = 250;
    cam2.set_layer_cull_distances(d);
    const Camera* cams[2] = {cam, &cam2};
    int both_seen = 0;
    for (int frame = 0; frame < 300; ++frame) {
        eye->transform().rotate({0, 2.5f, 0}, true);
        eye2.transform().rotate({0, -1.5f, 0}, true);
        eye2.transform().translate({-0.6f, 0, 0.5f}, true);
        if (frame % 40 == 10) cam2.culling_mask = cam2.culling_mask == -1 ? 1 << small_props : -1;
        if (frame % 90 == 45) cam->set_enabled(false);
        if (frame % 90 == 60) cam->set_enabled(true);
        if (frame % 7 == 3) boxes[static_cast<std::size_t>((frame * 31) % boxes.size())]->transform().translate({7, 0, 7}, true);
        step();
        for (GameObject* o : boxes) {
            const auto* r = o->get_component<MeshRenderer>();
            std::uint32_t expected = 0, bit = 1;
            for (const Camera* c : cams) {
                if (!c->is_active_and_enabled()) continue;
                if (sees(*c, *r)) expected |= bit;
                bit <<= 1;
            }
            ASSERT_EQ(r->camera_mask(), expected) << "frame " << frame << " at " << o->transform().position().x << ", "
                                                   << o->transform().position().z;
            ASSERT_EQ(r->is_visible(), expected != 0);
            const auto* p = o->get_component<StillProbe>();
            ASSERT_EQ(p->visible - p->invisible, r->is_visible() ? 1 : 0) << "frame " << frame;
            both_seen += expected == 3;
        }
    }
    EXPECT_GT(both_seen, 0) << "the two views overlapped";
}

}  // namespace
}  // namespace sky::test
