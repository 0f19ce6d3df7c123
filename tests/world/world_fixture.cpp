/*
 * Builds the engine that the world tests run in and the small scenes they act on. A test places
 * objects with the helpers or loads a scene text, then advances time through steps, so physics and
 * drawing move only when asked. The one state shared between tests is the class-wide playing flag,
 * which is set on the way in and on the way out.
 */
#include "tests/world/world_fixture.h"

#include "engine/content/content_library.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/time/clock.h"
#include "world/moving_water_singleton.h"

namespace sky::world_test {
using namespace sky::world;

WorldTest::WorldTest()
    : engine(EngineConfig{.data_root = dir.path(), .asset_root = SKYHAUL_TEST_ASSETS, .write_log_file = false}) {
    // Class-wide, so each test starts from a fresh class.
    MovingWaterSingleton::playing = true;
}

WorldTest::~WorldTest() { MovingWaterSingleton::playing = true; }

void WorldTest::steps(int n) {
    // Passing exactly the fixed step as frame time keeps frames and physics steps one to one.
    for (int i = 0; i < n; ++i) engine.frame(Clock::fixed_step);
}

void WorldTest::load(const std::string& scene_json) {
    auto file = test::write_file(dir / "scene.json", scene_json);
    ASSERT_TRUE(engine.load_scene_now(file)) << ::testing::PrintToString(log.texts());
}

GameObject& WorldTest::ground() {
    GameObject& g = engine.create_object("Ground");
    g.set_tag("Ground");
    // The slab is 1 m thick and centred on its position, so -0.5 puts its top at 0.
    g.transform().set_position({0, -0.5f, 0});
    g.add_component<BoxCollider>().set_size({200, 1, 200});
    return g;
}

GameObject& WorldTest::camera() {
    GameObject& c = engine.create_object("Camera");
    c.transform().set_position({0, 3, -12});
    c.add_component<Camera>();
    return c;
}

GameObject& WorldTest::prop(const std::string& kind, float x, float z, GameObject* parent, float yaw) {
    GameObject& t = engine.content().load_template("templates/world/" + kind + ".json");
    // Lifts the origin so the base meets the ground: a y scale of 1 gives 0.5, while a bin is
    // raised by its full scale.
    float half = t.transform().local_scale().y * (kind == "bin" ? 1.0f : 0.5f);
    GameObject& p = engine.instantiate(t, Vec3(x, half, z), quat_from_euler({0, yaw, 0}), parent);
    p.set_name(kind);
    return p;
}

Rigidbody& WorldTest::projectile(const std::string& tag, const Vec3& position, const Vec3& velocity) {
    GameObject& o = engine.create_object(tag + "Box");
    o.set_tag(tag);
    o.transform().set_position(position);
    o.add_component<BoxCollider>();
    auto& rb = o.add_component<Rigidbody>();
    rb.set_mass(200);
    rb.set_use_gravity(false);
    rb.set_velocity(velocity);
    return rb;
}

}  // namespace sky::world_test
