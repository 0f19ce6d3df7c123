// The fall into water and the respawn: the fade's timings, the nearest start marker with ties
// going to the later one, the placement facing the marker with the chase camera back on, the
// crash prompt's respawn and the stand-alone panel's respawn.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/canvas_handler.h"
#include "helicopter/control_panel.h"
#include "helicopter/follow_target_camera.h"
#include "helicopter/helicopter_controller.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

// A small scene is wired by hand: a canvas handler with its black screen and crash prompt, a chase
// rig carrying the camera, and a helicopter with a body and debris. Tests add start markers, set
// off a fall or a crash, step time in 0.02 s frames and read the result from the helicopter, the
// rig and the handler. The handler picks the marker from M_Assign_obj, whose order decides ties.
// The last test respawns through a separate panel with a spawn point of its own.
class WaterRespawn : public ::testing::Test {
protected:
    WaterRespawn() {
        // Kept inactive until its references are filled in, so that it starts with the black
        // screen, the prompt and the camera already known.
        GameObject& o = engine.create_object("GameController", nullptr, false);
        ch = &o.add_component<game::canvas_handler>();
        ch->blackScreen = &engine.create_object("Black");
        // Hidden from the start, so that black() can be true only once a fall has shown it.
        ch->blackScreen->set_active(false);
        ch->RespawnAfterCrash = &engine.create_object("CrashPrompt");
        GameObject& rig = engine.create_object("ChaseRig");
        chase = &rig.add_component<helicopter::FollowTargetCamera>();
        // The follow component sits on the parent rig, not on the camera object the handler is
        // given; the handler still has to switch it off and on.
        ch->MainCamera = &engine.create_object("MainCamera", &rig);
        o.set_active(true);
        heli_object = &engine.create_object("Heli", nullptr, false);
        heli_object->transform().set_position({0, 5, 0});
        body = &heli_object->add_component<Rigidbody>();
        // Without this the helicopter would sink during the wait, and the exact position check
        // before the respawn would fail.
        body->set_use_gravity(false);
        heli_object->add_component<BoxCollider>();
        heli = &heli_object->add_component<helicopter::HelicopterController>();
        heli->RagDoll = &engine.create_object("Debris", nullptr, false);
        engine.create_object("Piece", heli->RagDoll.get()).add_component<Rigidbody>();
        heli_object->set_active(true);
        ch->Player = heli_object;
        ch->helicopterController = heli;
        // A frame of zero length lets the new components start without using up any time.
        engine.frame(0);
    }
    ~WaterRespawn() override {
        // The flag is static and outlives the scene; left true, it would leak into the next test.
        game::canvas_handler::mission_continue = false;
        engine.clear_scene();
    }
    // Appends in call order, so a marker's index in M_Assign_obj is the order in which the test
    // made it. Names count from "1".
    GameObject& marker(Vec3 at) {
        GameObject& m = engine.create_object(std::to_string(ch->M_Assign_obj.size() + 1));
        m.transform().set_position(at);
        ch->M_Assign_obj.emplace_back(&m);
        return m;
    }
    void run(float seconds) {
        // Rounded because a float quotient such as 0.96 / 0.02 can land just under 48, and
        // truncation would then lose a frame.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) engine.frame(0.02);
    }
    bool black() const { return ch->blackScreen->active_self(); }

    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
    // These point into the engine's scene and are valid until clear_scene.
    game::canvas_handler* ch;
    helicopter::FollowTargetCamera* chase;
    GameObject* heli_object;
    Rigidbody* body;
    helicopter::HelicopterController* heli;
};

// The runs bracket each moment by a few frames. The helicopter is still in place at 0.96 s and
// moved by 1.02 s; the screen is still black at 2.46 s and clear by 2.52 s.
TEST_F(WaterRespawn, FadeTimingsInFreeFlight) {
    // The far marker comes first, so picking the first in the list would fail. From (0, 5, 0) the
    // distances are about 141.5 and 15.
    marker({100, 0, 100});
    GameObject& near = marker({10, 0, 10});
    ch->speedUpkey = true;
    heli->EngineForce(1500);
    ch->DroppedIntoWater();
    EXPECT_TRUE(black());  // at once
    EXPECT_FALSE(chase->enabled());
    EXPECT_FALSE(heli->EnableControls);
    EXPECT_FLOAT_EQ(heli->EngineForce(), 0);
    EXPECT_FLOAT_EQ(body->drag(), 10);
    EXPECT_FALSE(ch->speedUpkey);
    run(0.96f);
    EXPECT_EQ(heli_object->transform().position(), Vec3(0, 5, 0));
    run(0.06f);
    // Placed behind the nearest marker, drag back to 1, camera on, still black.
    EXPECT_EQ(ch->PostionToRespawn.get(), &near);
    // The marker's x and y are kept and z is 25 less: 10 - 25 = -15.
    EXPECT_NEAR(glm::length(heli_object->transform().position() - Vec3(10, 0, -15)), 0, 1e-3);
    EXPECT_FLOAT_EQ(body->drag(), 1);
    EXPECT_TRUE(chase->enabled());
    EXPECT_TRUE(black());
    EXPECT_FALSE(heli->EnableControls);
    run(1.44f);
    EXPECT_TRUE(black());
    run(0.06f);
    EXPECT_FALSE(black());
    EXPECT_TRUE(heli->EnableControls);
    EXPECT_FALSE(game::canvas_handler::mission_continue);
}

// The mission outlasts the respawn itself: the flag still holds at 2.46 s, well after the
// helicopter has been placed, and drops by 2.52 s together with the black screen.
TEST_F(WaterRespawn, FallDuringAMissionFailsItWhenTheCoverLifts) {
    marker({0, 0, 50});
    game::canvas_handler::mission_continue = true;
    ch->DroppedIntoWater();
    run(2.46f);
    EXPECT_TRUE(game::canvas_handler::mission_continue);
    run(0.06f);
    EXPECT_FALSE(game::canvas_handler::mission_continue);
}

TEST_F(WaterRespawn, NearestMarkerTiesGoToTheLaterOne) {
    struct Case {
        const char* what;
        std::vector<Vec3> markers;
        // Index into markers, and so into the objects made from them.
        std::size_t chosen;
    };
    const Case cases[] = {
        {"nearest first", {{0, 5, 10}, {0, 5, 20}, {0, 5, 30}}, 0},
        {"nearest last", {{0, 5, 30}, {0, 5, 20}, {0, 5, 10}}, 2},
        {"tie: the later wins", {{10, 5, 0}, {0, 5, 50}, {-10, 5, 0}}, 2},
        {"tie of the first two", {{0, 5, 10}, {0, 5, -10}, {0, 5, 99}}, 1},
        {"a single marker", {{50, 5, 50}}, 0},
        {"more markers than distance entries",
         {{0, 5, 90}, {0, 5, 91}, {0, 5, 92}, {0, 5, 93}, {0, 5, 94}, {0, 5, 95}, {0, 5, 96}, {0, 5, 97}, {0, 5, 98},
          {0, 5, 99}, {0, 5, 100}, {0, 5, 101}, {0, 5, 102}, {0, 5, 103}, {0, 5, 104}, {0, 5, 105}, {0, 5, 6}},
         16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row's markers must leave both the scene and the list; a leftover entry
        // would shift the indices and could win the search.
        for (auto& m : ch->M_Assign_obj) engine.destroy(*m);
        ch->M_Assign_obj.clear();
        engine.frame(0);
        std::vector<GameObject*> made;
        for (const Vec3& at : c.markers) made.push_back(&marker(at));
        // Covers rows where the last marker is the one chosen, such as "nearest last" and "a
        // single marker".
        made.back()->set_active(false);  // hidden markers are candidates too
        // Distances are measured from here, so each row starts from the same point wherever the
        // one before left the helicopter.
        heli_object->transform().set_position({0, 5, 0});
        // Called directly, which skips the wait that follows a fall.
        ch->ReSpawnAfterWater();
        EXPECT_EQ(ch->PostionToRespawn.get(), made[c.chosen]);
        // The first entry ends up holding the smallest distance, not that of the first marker: 10
        // in "nearest last", 6 in the row with 17 markers.
        EXPECT_FLOAT_EQ(ch->Dist[0], glm::length(c.markers[c.chosen] - Vec3(0, 5, 0)));
    }
}

TEST_F(WaterRespawn, CrashPromptBringsTheHelicopterBackFacingTheMarker) {
    marker({40, 12, 60});
    // Turned well away from the marker, so the facing checked below can come only from the
    // respawn.
    heli_object->transform().set_rotation(quat_from_euler({0, 135, 0}));
    body->set_velocity({1, 2, 3});
    heli->Explosion();
    // Switched off by hand so that the respawn has something to switch back on.
    chase->set_enabled(false);
    engine.frame(0.02);
    ASSERT_TRUE(heli->createdRagdoll);
    ch->resapwn();
    engine.frame(0);
    EXPECT_FALSE(heli->createdRagdoll);
    EXPECT_TRUE(heli->EnableControls);
    EXPECT_FALSE(heli->once);
    EXPECT_TRUE(heli_object->active_self());
    EXPECT_FALSE(ch->RespawnAfterCrash->active_self());
    EXPECT_TRUE(chase->enabled());
    // Again 25 short of the marker in z, 60 - 25 = 35, and at the marker's height. Facing +z from
    // there is facing the marker.
    EXPECT_NEAR(glm::length(heli_object->transform().position() - Vec3(40, 12, 35)), 0, 1e-3);
    const Vec3 forward = heli_object->transform().forward();
    EXPECT_NEAR(glm::dot(forward, Vec3(0, 0, 1)), 1, 1e-4);
    // The next crash is allowed again.
    heli->Explosion();
    EXPECT_TRUE(heli->createdRagdoll);
}

// Unlike the marker respawn, this one uses the spawn point's exact position, with no 25 unit
// offset, and leaves the heading as it was.
TEST_F(WaterRespawn, ControlPanelRespawnsAtItsSpawnPointKeepingTheRotation) {
    GameObject& p = engine.create_object("Panel", nullptr, false);
    auto& panel = p.add_component<helicopter::ControlPanel>();
    GameObject& spawn = engine.create_object("Spawn");
    spawn.transform().set_position({7, 8, 9});
    panel.playerpositiontocreate = &spawn;
    p.set_active(true);
    panel.Player = heli_object;
    const Quat turned = quat_from_euler({0, 70, 0});
    heli_object->transform().set_rotation(turned);
    heli->Explosion();
    panel.resapwn();
    // No frame has run since resapwn, so these results have to be in place when it returns.
    EXPECT_TRUE(heli_object->active_self());
    EXPECT_FALSE(heli->createdRagdoll);
    EXPECT_TRUE(heli->EnableControls);
    EXPECT_NEAR(glm::length(heli_object->transform().position() - Vec3(7, 8, 9)), 0, 1e-4);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(heli_object->transform().rotation(), turned)), 1, 1e-5);
}

}  // namespace
}  // namespace sky::test
