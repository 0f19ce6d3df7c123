// The mission side the shell already calls: the missions list and the jump to a marker,
// leaving an outcome screen, and the resets of a mission's HUD and equipment.
#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"

namespace sky::test {
namespace {

class MissionsList : public GameFixture {};

TEST_F(MissionsList, JumpMovesTheHelicopterBehindTheMarkerUnderThreeSecondsOfCover) {
    fly();
    auto& body = *ch->Player->get_component<Rigidbody>();
    body.set_velocity({0, 0, 3});
    // Switched off beforehand, so a jump that turned the controls on would be noticed.
    ch->helicopterController->EnableControls = false;
    ch->OpenMissionsPanel();
    EXPECT_FALSE(on("GamePlay"));
    EXPECT_TRUE(on("Missions_Panel"));
    EXPECT_FALSE(map_canvas->enabled());

    // Sideways of the marker first, so the turn to face it shows.
    ch->Player->transform().set_rotation(quat_from_euler({0, 90, 0}));
    ch->GoToMission(11);
    EXPECT_TRUE(on("LoadingPanel"));
    // Marker 11 stands at (140, 10, 120), and 25 back along z puts the helicopter at (140, 10,
    // 95).
    EXPECT_EQ(ch->Player->transform().position(), marker_at(11) + Vec3(0, 0, -25));
    Vec3 f = ch->Player->transform().forward();
    // The 90-degree yaw had it facing along x, so a forward z of 1 proves that the jump turned it
    // toward the marker.
    EXPECT_NEAR(f.z, 1, 1e-5);
    EXPECT_NEAR(body.velocity().z, 3, 1e-4) << "the body keeps its velocity";
    EXPECT_FALSE(ch->helicopterController->EnableControls) << "controls stay as they were";

    // 178 frames are just under three seconds and three more just over. The slack on either side
    // of 180 keeps the test from hanging on one exact frame. The list itself stays open under the
    // cover until then.
    step(178);
    EXPECT_TRUE(on("Missions_Panel"));
    step(3);
    EXPECT_FALSE(on("Missions_Panel"));
    EXPECT_FALSE(on("LoadingPanel"));
    EXPECT_TRUE(on("GamePlay"));
    EXPECT_TRUE(map_canvas->enabled());
}

TEST_F(MissionsList, JumpToAMissingMarkerLeavesTheHelicopterWhereItIs) {
    fly();
    Vec3 before = ch->Player->transform().position();
    LogCapture log;
    // The 15 markers are numbered 0 to 14 here, so 15 is the first one past the end.
    ch->GoToMission(15);
    EXPECT_EQ(ch->Player->transform().position(), before);
    EXPECT_TRUE(log.contains_part("no start marker 15"));
}

TEST_F(MissionsList, ContinueLeavesTheOutcomeForFreeFlightAndRestartClicksTwice) {
    fly();
    // Both calls must leave the same free-flight state, and the number of clicks is the one
    // difference checked. The second pass reuses the controller, so each pass sets up the outcome
    // screen again.
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "Restart_Mission" : "Continue");
        GameObject& mission = engine.create_object("Mission");
        // A child makes sure a mission that has parts of its own is removed as well.
        engine.create_object("Checkpoint", &mission);
        ch->CurrentMission = &mission;
        set("M_complete_Panel", true);
        set("GamePlay", false);
        set("MissionsBtn", false);
        ch->HideMiniMap();
        ch->helicopterController->EnableControls = false;
        // Drops the sounds made so far, so that the count below covers this call alone.
        AudioSystem::of(engine).clear_recorded();
        if (restart) ch->Restart_Mission();
        else ch->Continue();
        // A frame passes before the mission is looked up, so a removal put off until the end of
        // the frame counts too.
        step();
        EXPECT_EQ(engine.find("/Mission"), nullptr);
        EXPECT_FALSE(on("M_complete_Panel"));
        EXPECT_TRUE(on("GamePlay"));
        EXPECT_TRUE(on("MissionsBtn"));
        EXPECT_TRUE(map_canvas->enabled());
        EXPECT_TRUE(ch->helicopterController->EnableControls);
        EXPECT_EQ(sounds().size(), restart ? 2u : 1u);
    }
}

TEST_F(MissionsList, ResetsClearTheMissionHudAndEquipment) {
    fly();
    GameObject& rope = engine.create_object("Rope");
    ch->Rope = &rope;
    // Child 1 is the bar. A quarter fill makes the refill to 1 visible.
    ch->HealthCounter->child(1)->get_component<Image>()->set_fill_amount(0.25f);
    ch->helicopterController->Water->set_active(true);
    // Moved away from 10, so the reset to 10 can be told from a counter left untouched.
    ch->FireCounter = 3;
    ch->ResetHealth();
    ch->ResetWater();
    step();
    EXPECT_FLOAT_EQ(ch->HealthCounter->child(1)->get_component<Image>()->fill_amount(), 1.0f);
    for (const char* hidden : {"HealthCounter", "FireBtn", "DropBtn", "WaterBtn"}) EXPECT_FALSE(on(hidden)) << hidden;
    EXPECT_EQ(engine.find("/Rope"), nullptr);
    // The field has to test empty as well, or later code would take the rope for one still in use.
    EXPECT_FALSE(ch->Rope);
    EXPECT_FALSE(ch->helicopterController->Water->active_self());
    EXPECT_EQ(ch->FireCounter, 10);

    set("Counter", true);
    // Title and value reset differently: child 0 becomes empty while child 1 becomes "0".
    ch->Counter->child(0)->get_component<Text>()->text = "Distance:";
    ch->Counter->child(1)->get_component<Text>()->text = "57";
    ch->CheckPointCounter = 4;
    ch->StartCalculateDistance = true;
    ch->DeActiveInMissionCounter();
    EXPECT_EQ(ch->Counter->child(0)->get_component<Text>()->text, "");
    EXPECT_EQ(ch->Counter->child(1)->get_component<Text>()->text, "0");
    EXPECT_EQ(ch->CheckPointCounter, 0);
    EXPECT_FALSE(on("Counter"));
    EXPECT_FALSE(ch->StartCalculateDistance);
}

TEST_F(MissionsList, MissionOperationsAreCallableByNameForTheScene) {
    begin();
    // The scene names these methods in text, so the compiler cannot notice a rename or a changed
    // argument. The lookup matches name and argument kind together and gives null when either
    // differs.
    const TypeInfo& type = canvas_handler::static_type();
    for (const char* name : {"Mission_Completed_Fn", "Mission_Failed_Fn", "InMissionCheckPointCounter",
                             "InMissionDistanceCounter", "StartAIMoving", "LoadingOff", "DummyLoadingOff", "Timer_Start"})
        EXPECT_NE(type.method(name, ArgKind::None), nullptr) << name;
    EXPECT_NE(type.method("Mission_Assign_panel", ArgKind::Int), nullptr);
    EXPECT_NE(type.method("GoToMission", ArgKind::Int), nullptr);
    EXPECT_NE(type.method("OpenGarage", ArgKind::Int), nullptr);
    EXPECT_NE(type.method("SpeedUpClick", ArgKind::Bool), nullptr);
}

}  // namespace
}  // namespace sky::test
