// Visibility in a headless run: nothing is drawn, yet each renderer is tested against each
// camera every frame and its object's components hear when that changes.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "tests/support/engine_fixture.h"

namespace sky::test {

class VisibilityProbe : public Component {
    SKY_COMPONENT(VisibilityProbe)
public:
    // Kept in order of arrival, so a test can compare the whole sequence and catch a repeated or
    // swapped callback.
    CallLog calls;
    void on_became_visible() override { calls.push_back("visible"); }
    void on_became_invisible() override { calls.push_back("invisible"); }
};
SKY_REGISTER_COMPONENT(VisibilityProbe)

namespace {

constexpr int small_props = 8;

struct Visibility : EngineFixture {
    Camera* cam = nullptr;
    Visibility() {
        RenderSystem::install(engine);  // the null backend: a headless run
        GameObject& o = engine.create_object("Camera");
        cam = &o.add_component<Camera>();
        cam->far_clip = 500;
        std::array<float, Layers::count> d{};
        // Entries left at 0 set no shorter distance: the default layer is still expected to be
        // seen at 40, up to the far clip.
        d[small_props] = 30;
        cam->set_layer_cull_distances(d);
    }
    GameObject& thing(const char* name, int layer, Vec3 at) {
        GameObject& o = engine.create_object(name);
        o.set_layer(layer);
        o.transform().set_position(at);
        o.add_component<MeshRenderer>();
        o.add_component<VisibilityProbe>();
        return o;
    }
    // The result of get_component is used unchecked, so the object must already carry a probe. The
    // log is never cleared and covers the object's whole life.
    static CallLog& calls(GameObject& o) { return o.get_component<VisibilityProbe>()->calls; }
};

TEST_F(Visibility, EachRendererIsJudgedByTheViewAndItsLayersCullDistance) {
    struct Case {
        const char* name;
        int layer;
        Vec3 at;
        bool seen;
    };
    // Distances are held against the box and not its centre. At 30.4 the centre is past the limit
    // of 30, but the box reaches back by more than 0.4 and counts as seen; at 40 it lies wholly
    // beyond. The camera stays at the origin looking along +Z, so a negative z is behind it.
    const Case cases[] = {
        {"prop near", small_props, {0, 0, 20}, true},
        {"prop past its cull distance", small_props, {0, 0, 40}, false},
        {"prop whose box reaches back inside", small_props, {0, 0, 30.4f}, true},
        {"default layer at the same place", 0, {0, 0, 40}, true},
        {"default layer past the far clip", 0, {0, 0, 501}, false},
        {"behind the camera", 0, {0, 0, -10}, false},
        {"off to the side", 0, {60, 0, 10}, false},
        {"above the view", 0, {0, 40, 10}, false},
    };
    for (const Case& c : cases) {
        GameObject& o = thing(c.name, c.layer, c.at);
        step();
        EXPECT_EQ(o.get_component<MeshRenderer>()->is_visible(), c.seen) << c.name;
        // An object starts out as not visible, so one that is never seen gets no callback at all,
        // not even "invisible".
        EXPECT_EQ(calls(o), c.seen ? CallLog{"visible"} : CallLog{}) << c.name;
        engine.destroy(o);
        // The destroyed object goes away during this frame, before the next case adds its own.
        step();
    }
}

TEST_F(Visibility, CallbacksFireOnlyOnChange) {
    GameObject& prop = thing("Prop", small_props, {0, 0, 20});
    // Three frames with the same verdict must still leave a single entry.
    step(3);
    EXPECT_EQ(calls(prop), (CallLog{"visible"}));
    prop.transform().set_position({0, 0, 35});  // beyond its layer's 30 m
    // The second frame would show up as a second "invisible" if the callback fired per frame and
    // not per change.
    step(2);
    prop.transform().set_position({0, 0, 25});
    step();
    EXPECT_EQ(calls(prop), (CallLog{"visible", "invisible", "visible"}));
}

TEST_F(Visibility, CamerasAndRenderersThatStopCountingMakeItInvisible) {
    GameObject& prop = thing("Prop", 0, {0, 0, 20});
    step();
    cam->set_enabled(false);
    // Verdicts are worked out during a frame, so each switch needs its own step. Turning the
    // camera off and on again without one between would leave no trace in the log.
    step();
    cam->set_enabled(true);
    step();
    prop.get_component<MeshRenderer>()->set_enabled(false);
    step();
    EXPECT_EQ(calls(prop), (CallLog{"visible", "invisible", "visible", "invisible"}));
    // A second camera that sees it is enough, and a camera that does not draw its layer is not.
    prop.get_component<MeshRenderer>()->set_enabled(true);
    // ~1 clears bit 0, the prop's layer. The renderer is enabled again but no camera draws it, so
    // the log stays at four entries.
    cam->culling_mask = ~1;
    step();
    EXPECT_EQ(calls(prop).size(), 4u);
    GameObject& other = engine.create_object("Other camera");
    other.transform().set_position({0, 0, 40});
    // Turned round at z = 40, this camera looks back along -Z at the prop 20 units away. The first
    // camera still leaves the layer out, so the new "visible" can only come from this one.
    other.transform().set_euler_angles({0, 180, 0});
    other.add_component<Camera>();
    step();
    EXPECT_EQ(calls(prop).back(), "visible");
}

TEST_F(Visibility, LinesAreJudgedByTheirPoints) {
    GameObject& o = engine.create_object("Line");
    auto& line = o.add_component<LineRenderer>();
    o.add_component<VisibilityProbe>();
    line.set_positions({{-100, 0, -10}, {-90, 0, -10}});  // behind, to the left
    step();
    EXPECT_FALSE(line.is_visible());
    // The first point stays behind the camera: a line counts as seen even when only part of it is
    // in view.
    line.set_position(1, {0, 0, 20});  // now it crosses the view
    step();
    EXPECT_TRUE(line.is_visible());
    EXPECT_EQ(calls(o), (CallLog{"visible"}));
}

}  // namespace
}  // namespace sky::test
