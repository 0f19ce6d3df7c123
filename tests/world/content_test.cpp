// The committed prop and water content: the fragment the game scene takes in, and the showcase.
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/run_program.h"
#include "tests/world/world_fixture.h"
#include "world/moving_water_singleton.h"
#include "world/unfreeze_manager.h"

namespace sky::world_test {
using namespace sky::world;
namespace {

using nlohmann::json;

const std::filesystem::path assets = SKYHAUL_TEST_ASSETS;

class WorldContent : public WorldTest {
protected:
    // The fragment as the game scene takes it in: its top objects, with the props' layer named.
    void load_fragment() {
        json fragment = json::parse(test::read_file(assets / "scenes/fragments/world_props.json"));
        // The fragment goes in as the value of "objects", so it needs this scene wrapper around
        // it. The layer entry gives number 8 the name that the prop test compares with.
        json scene = {{"layers", {{"8", "SmallProps"}}}, {"objects", fragment}};
        load(scene.dump());
    }
    std::vector<GameObject*> all_objects() {
        std::vector<GameObject*> out;
        // Visits each object before its children, starting from the scene's roots. It is a
        // std::function because the lambda has to call itself by name.
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            out.push_back(&o);
            for (std::size_t i = 0; i < o.child_count(); ++i) walk(*o.child(i));
        };
        for (const auto& top : engine.scene().roots()) walk(*top);
        return out;
    }
};

TEST_F(WorldContent, FragmentListsEveryPropAndEachIsWhole) {
    load_fragment();
    ASSERT_NE(engine.find("/Props"), nullptr);
    auto& manager = *engine.find("/Props")->get_component<UnfreezeManager>();
    // The saved list is copied out before PopulateList runs, as both lists are read from the same
    // field. The vectors are compared element by element, so a change of order fails as well as a
    // missing or added prop.
    std::vector<UnfreezeOnCollision*> stored;
    for (const auto& r : manager.UnfreezeRigidbodies) stored.push_back(r.get());
    ASSERT_GE(stored.size(), 300u);

    // The saved list is what PopulateList gives now: regenerate it after changing the props.
    manager.PopulateList();
    std::vector<UnfreezeOnCollision*> fresh;
    for (const auto& r : manager.UnfreezeRigidbodies) fresh.push_back(r.get());
    EXPECT_EQ(stored, fresh) << "run tools/propgen/propgen.py --populate build/bin/populate_list";

    std::set<std::string> kinds;
    for (UnfreezeOnCollision* p : stored) {
        GameObject& o = p->game_object();
        EXPECT_EQ(engine.layers().name(o.layer()), "SmallProps") << o.path();
        EXPECT_TRUE(p->SelfRigidbody && p->SelfRenderer && p->SelfCollider) << o.path();
        // The kind is the name up to its first underscore, so "Crate_0" counts as "Crate"; a name
        // without one counts whole. Comparing whole sets means that a new kind of prop fails the
        // test just as a lost one does, and the expected set must be changed with the content.
        kinds.insert(o.name().substr(0, o.name().find('_')));
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Barrier", "Bench", "Bin", "Cone", "Crate"}));
}

TEST_F(WorldContent, ShownPropsNeitherOverlapNorMoveUntilHit) {
    load_fragment();
    // A camera high over the middle of the city sees every prop.
    GameObject& eye = engine.create_object("Eye");
    // Looking straight down from 900, the camera has height 0 well inside its far clip of 2000. A
    // 90 degree view reaches as far sideways as it is deep, so about 900 each way along the axis
    // the angle is measured on.
    eye.transform().set_position({0, 900, 0});
    eye.transform().set_euler_angles({90, 0, 0});
    auto& cam = eye.add_component<Camera>();
    cam.far_clip = 2000;
    cam.field_of_view = 90;
    ground();
    auto& manager = *engine.find("/Props")->get_component<UnfreezeManager>();
    manager.ShowAllPhysicalObjects();
    // Positions are recorded only after the props are shown and two steps have run, so the
    // comparison at the end covers what happens from then on.
    steps(2);
    std::vector<GameObject*> props;
    std::vector<Vec3> before;
    for (const auto& r : manager.UnfreezeRigidbodies) {
        props.push_back(&r->game_object());
        before.push_back(r->game_object().transform().position());
        EXPECT_TRUE(r->SelfRenderer->is_visible()) << r->game_object().path();
    }
    // Boxes shrunk by 5 cm: stacked crates touch, nothing may stand inside another.
    for (std::size_t i = 0; i < props.size(); ++i)
        for (std::size_t j = i + 1; j < props.size(); ++j) {
            const Bounds& a = props[i]->get_component<MeshRenderer>()->bounds();
            const Bounds& b = props[j]->get_component<MeshRenderer>()->bounds();
            // The shared box runs from the larger minimum to the smaller maximum, and a negative
            // side means a gap on that axis. Crates spanning 0 to 1 and 0.98 to 1.98 in height
            // share 0.02, which passes even if they line up fully in x and z, because all three
            // sides must exceed 0.05 to fail.
            Vec3 overlap = glm::min(a.max, b.max) - glm::max(a.min, b.min);
            EXPECT_FALSE(overlap.x > 0.05f && overlap.y > 0.05f && overlap.z > 0.05f)
                << props[i]->path() << " and " << props[j]->path();
        }
    steps(100);
    // The comparison is exact, with no tolerance: a prop that settles or drifts even slightly
    // during the 100 steps fails.
    for (std::size_t i = 0; i < props.size(); ++i) EXPECT_EQ(props[i]->transform().position(), before[i]);
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.texts());
}

TEST_F(WorldContent, WaterSurfacesShareOneAnimatedMaterialAndAreWaterTriggers) {
    load_fragment();
    const Material* shared = nullptr;
    int bodies = 0, tiles = 0;
    for (GameObject* o : all_objects()) {
        if (auto* w = o->get_component<MovingWaterSingleton>()) {
            ++bodies;
            EXPECT_EQ(w->m_SelfMaterial.key(), "materials/water_surface.json");
            EXPECT_EQ(o->tag(), "Water");
            Collider* trigger = o->get_component<Collider>();
            EXPECT_TRUE(trigger && trigger->is_trigger()) << o->path();
        }
        auto* r = o->get_component<MeshRenderer>();
        // Tiles are recognised by their parent: the water component sits on the parent object and
        // the drawn surfaces are its direct children.
        if (r && o->parent() && o->parent()->get_component<MovingWaterSingleton>()) {
            ++tiles;
            // The first tile found sets the reference. Addresses are compared, not contents, so
            // equal copies of the material would fail: tiles with their own copies would not be
            // sure to move together.
            if (!shared) shared = &r->material();
            EXPECT_EQ(&r->material(), shared) << o->path();
        }
    }
    EXPECT_GE(bodies, 2);
    // With no tiles the loop would have compared nothing and shared would still be null, so this
    // stops the test before the pointer is used.
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(shared->main_texture(), nullptr);
    steps(30);
    // An offset that has left zero after 30 steps shows that the shared material is being
    // animated.
    EXPECT_NE(shared->main_texture_offset(), Vec2(0, 0));
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.texts());
}

// Found beside this source file, not in the assets folder that the fragment comes from.
const std::filesystem::path showcase = std::filesystem::path(__FILE__).parent_path() / "fixtures/showcase.json";

TEST_F(WorldContent, ShowcaseSceneLoadsCleanly) {
    load(test::read_file(showcase));
    steps(5);
    auto& manager = *engine.find("/Props")->get_component<UnfreezeManager>();
    EXPECT_GE(manager.UnfreezeRigidbodies.size(), 20u);
    EXPECT_FLOAT_EQ(engine.find("/Camera")->get_component<Camera>()->layer_cull_distance(8), 150);
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.texts());
}

// The way the game shows its props: a button bound to ShowAllPhysicalObjects, pressed through
// the UI. Shown and drawn, an untouched prop becomes a solid (non-kinematic) body.
TEST_F(WorldContent, AButtonBoundToShowAllMakesThePropsSolid) {
    // Times are in seconds. The watch begins at 0.2, so the state written at 0.3 already contains
    // it and shows the body before the click at 0.5. The second state at 0.8 leaves 0.3 s for the
    // change to take effect and still falls inside the one second run.
    auto script = test::write_file(dir / "show.txt", "0.2 watch /Props/Corner/Crate_0 Rigidbody is_kinematic\n"
                                                     "0.3 state " + (dir / "before.json").string() + "\n"
                                                     "0.5 click /Ui/ShowProps\n"
                                                     "0.8 state " + (dir / "after.json").string() + "\n");
    // This runs the game in its own process, so the test sees only the exit code, the output and
    // the two state files. Its data folder lies inside the test's temporary one and goes away with
    // it.
    auto run = test::run_program(test::skyhaul_binary(), {"--headless", "--scene", showcase.string(), "--script",
                                                          script.string(), "--seconds", "1", "--data-dir",
                                                          (dir / "data").string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    auto kinematic = [&](const char* file) {
        json state = json::parse(test::read_file(dir / file));
        // The script sets up a single watch, so its entry is at index 0.
        return state["watched"][0]["fields"]["Rigidbody"]["is_kinematic"];
    };
    // Both states are checked, since a body that was never kinematic would otherwise pass without
    // the button doing anything.
    EXPECT_EQ(kinematic("before.json"), true);
    EXPECT_EQ(kinematic("after.json"), false);
}

}  // namespace
}  // namespace sky::world_test
