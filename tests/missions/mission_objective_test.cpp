// The gate on a mission's end point: the pad stays hidden until the objective is met, and a
// crate counts as delivered only at rest with its centre over the drop zone.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "missions/checkpoint.h"
#include "missions/checkpoint_controller.h"
#include "missions/mission_objective.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

using missions::Checkpoint;
using missions::CheckpointController;
using missions::MissionObjective;

// Runs MissionObjective in a bare engine, without the game scene. Tests build the pad and its
// condition by hand, then step frames so the objective can look at the condition and open the pad.
class Objective : public ::testing::Test {
protected:
    // Clears the scene while the engine and the temporary directory still exist.
    ~Objective() override { engine.clear_scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    // Declared before the engine, which is given its path, and so destroyed after it.
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
};

TEST_F(Objective, ACrateCountsOnlyAtRestOverTheFootprint) {
    struct Case {
        const char* name;
        Vec3 at;
        bool over;
    };
    // The zone is 16 m wide around (100, 50), so it spans x 92 to 108 and z 42 to 58. The last
    // case misses by half a metre on both axes, and z = 78 lies 20 m past the edge.
    const Case cases[] = {
        {"centre", {100, 0.5f, 50}, true},
        {"inside the edge", {107.5f, 0.5f, 43}, true},
        {"20 m outside", {100, 0.5f, 78}, false},
        {"just past a corner", {108.5f, 0.5f, 58.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& crate = engine.create_object("Crate");
        crate.transform().set_position(c.at);
        EXPECT_EQ(missions::rests_over(crate, {100, 0, 50}, 16), c.over);
        engine.destroy(crate);
    }
}

TEST_F(Objective, TheCargoPadOpensOnceACrateLiesInTheZone) {
    GameObject& pad = engine.create_object("FinishPad");
    GameObject& zone = engine.create_object("DropZone");
    zone.transform().set_position({0, 0, 0});
    GameObject& crate = engine.create_object("Crate");
    crate.transform().set_position({0, 0.5f, 60});
    auto& objective = engine.create_object("Objective").add_component<MissionObjective>();
    objective.EndPoint = &pad;
    objective.DropZone = &zone;
    objective.Cargo.push_back(&crate);
    frames(2);
    EXPECT_FALSE(pad.active_self()) << "the crate is 60 m off";
    // Off centre on purpose: being inside the zone is enough.
    crate.transform().set_position({3, 0.5f, -2});
    frames(1);
    EXPECT_TRUE(pad.active_self());
    // Taking the crate away again shows that opening is a one-way step.
    crate.transform().set_position({0, 0.5f, 60});
    frames(1);
    EXPECT_TRUE(pad.active_self()) << "once open it stays open";
}

TEST_F(Objective, TheRoutePadOpensAtTheLastRingAndEachPassedRingThrowsSparks) {
    GameObject& pad = engine.create_object("FinishPad");
    // Created inactive; the test plays the route's part by setting CheckpointId itself.
    GameObject& route_object = engine.create_object("Route", nullptr, false);
    auto& route = route_object.add_component<CheckpointController>();
    for (int i = 0; i < 2; ++i) {
        GameObject& ring = engine.create_object("Ring" + std::to_string(i));
        // The rings stand at z = 100 and z = 200, so the position of the sparks tells which ring
        // they belong to.
        ring.transform().set_position({0, 20, 100.0f * (i + 1)});
        route.CheckpointsList.push_back(&ring.add_component<Checkpoint>());
    }
    GameObject& burst = engine.create_object("RingBurst", nullptr, false);
    auto& objective = engine.create_object("Objective").add_component<MissionObjective>();
    objective.EndPoint = &pad;
    objective.Route = &route;
    objective.RingBurst = &burst;
    // Lets the objective see the route at zero and hide the pad before the count moves.
    frames(1);
    EXPECT_FALSE(pad.active_self());
    // CheckpointId is the number of rings passed, so the pad opens when it equals the list's size,
    // here 2.
    route.CheckpointId = 1;
    frames(1);
    EXPECT_FALSE(pad.active_self()) << "one ring to go";
    // The burst is a hidden template; what appears in the scene is a copy with "(Clone)" added to
    // its name.
    GameObject* sparks = engine.find("/RingBurst(Clone)");
    ASSERT_NE(sparks, nullptr);
    EXPECT_NEAR(sparks->transform().position().z, 100, 1e-3) << "where the first ring stood";
    route.CheckpointId = 2;
    frames(1);
    EXPECT_TRUE(pad.active_self());
}

TEST_F(Objective, APlainFlightsPadIsOpenFromTheStart) {
    // Starts hidden, so the objective has to open it. With neither a route nor a drop zone set
    // there is nothing to wait for.
    GameObject& pad = engine.create_object("FinishPad", nullptr, false);
    auto& objective = engine.create_object("Objective").add_component<MissionObjective>();
    objective.EndPoint = &pad;
    frames(1);
    EXPECT_TRUE(pad.active_self());
}

}  // namespace
}  // namespace sky::test
