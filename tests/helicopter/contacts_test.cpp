// The helicopter's contacts: ground, the trigger tag table in its order, the start marker, the
// end point, the crash and its debris, the respawn, and the water spray's emitter.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/canvas_handler.h"
#include "helicopter/heli_rotor_controller.h"
#include "helicopter/helicopter_controller.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

// Wires a controller and a helicopter by hand, then passes colliders straight to the helicopter's
// contact handlers instead of flying it into things. What a contact did is read from both sides:
// controls, engine force and latches on the helicopter, buttons and mission state on the
// controller. Effects that come later are scheduled calls, which run() lets fall due. The engine
// owns the scene objects, so the fixture's pointers are plain ones, valid until the scene is
// cleared.
class Contacts : public ::testing::Test {
protected:
    // Both main objects are created inactive, given their references and only then activated, so
    // start-up finds everything wired. The controller comes first, ahead of the helicopter that
    // reports to it.
    Contacts() {
        GameObject& o = engine.create_object("GameController", nullptr, false);
        ch = &o.add_component<game::canvas_handler>();
        ch->DropBtn = &engine.create_object("DropBtn");
        ch->RespawnAfterCrash = &engine.create_object("RespawnAfterCrash");
        ch->DropBtn->set_active(false);
        ch->RespawnAfterCrash->set_active(false);
        o.set_active(true);

        // Debris template: its first child carries the body the explosion throws.
        debris = &engine.create_object("Debris", nullptr, false);
        GameObject& piece = engine.create_object("Piece", debris);
        piece.add_component<Rigidbody>();
        piece.add_component<BoxCollider>();

        heli_object = &engine.create_object("Heli", nullptr, false);
        heli_object->transform().set_position({5, 20, 7});
        body = &heli_object->add_component<Rigidbody>();
        // Without gravity the helicopter stays at (5, 20, 7) while time runs, and the explosion
        // test relies on that place.
        body->set_use_gravity(false);
        heli_object->add_component<BoxCollider>();
        heli = &heli_object->add_component<helicopter::HelicopterController>();
        GameObject& rotor = engine.create_object("MainRotor", heli_object);
        main_rotor = &rotor.add_component<helicopter::HeliRotorController>();
        main_rotor->MainRotor = true;
        main_rotor->MainBlades = &engine.create_object("Solid", &rotor);
        main_rotor->BlurBlades = &engine.create_object("Blur", &rotor);
        GameObject& hit = engine.create_object("Strike", &rotor);
        strike = &hit.add_component<ParticleSystem>();
        main_rotor->HitParticles = &hit;
        heli->MainRotorController = main_rotor;
        heli->DirtParticle = &engine.create_object("Dust", heli_object);
        heli->Rope = &engine.create_object("Rope", heli_object);
        heli->RagDoll = debris;
        GameObject& spray_rig = engine.create_object("Water", heli_object);
        spray = &engine.create_object("Spray", &spray_rig).add_component<ParticleSystem>();
        heli->Water = &spray_rig;
        heli_object->set_active(true);
        ch->Player = heli_object;
        ch->helicopterController = heli;
        // A frame of no length lets start-up happen without moving the clock that the delays are
        // measured by.
        engine.frame(0);
        // Begins in flight with some force, so a contact that cuts the engine shows as a drop to
        // 0.
        heli->EngineForce(1000);
        heli->IsOnGround = false;
    }
    // The mission flag is static and would carry over into the next test. The scene is cleared
    // here, while the engine is still alive.
    ~Contacts() override {
        game::canvas_handler::mission_continue = false;
        engine.clear_scene();
    }

    // The name matters as much as the tag, because a start marker's name is read as its mission
    // number. An empty tag leaves the object untagged.
    Collider& volume(const std::string& name, const std::string& tag) {
        GameObject& v = engine.create_object(name);
        if (!tag.empty()) v.set_tag(tag);
        auto& box = v.add_component<BoxCollider>();
        box.set_is_trigger(true);
        return box;
    }
    // Runs frames for about the given seconds of game time.
    void run(float seconds) {
        // Rounded, not cut off: 1.9 / 0.02 should be 95 frames, but in float a quotient a hair
        // below 95 would lose one.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) engine.frame(0.02);
    }

    TempDir dir;
    // Declared after dir, so it is destroyed first and its data folder outlives it.
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
    game::canvas_handler* ch;
    GameObject* debris;
    GameObject* heli_object;
    Rigidbody* body;
    helicopter::HelicopterController* heli;
    helicopter::HeliRotorController* main_rotor;
    ParticleSystem* strike;
    ParticleSystem* spray;
};

// Crashing is the fallback. Only a tag the table knows spares the helicopter, so an untagged
// volume or "boundry" in lower case destroys it.
TEST_F(Contacts, TriggerTagTableFirstMatchDecides) {
    struct Case {
        const char* tag;
        bool controls;        // EnableControls afterwards
        // Starts true so that the Water row can show it being cleared; the other rows must leave
        // it alone.
        bool out_of_boundary; // OutOfBoundry afterwards, starting true
        bool volume_showing;
        bool drop_button;
        bool crashed;
        bool striking;
        const char* scheduled;  // a call pending on the helicopter, or none
    };
    const Case cases[] = {
        {"Tree", true, true, true, false, false, true, nullptr},
        {"Water", false, false, true, false, false, false, nullptr},
        {"CheckPoint", true, true, false, false, false, false, nullptr},
        {"StartPoint", false, true, true, false, false, false, "ActiveM_assign"},
        {"AiStart", true, true, false, false, false, false, nullptr},
        {"EndPoint", false, true, true, false, false, false, "MissionComplete"},
        {"DropPoint", true, true, true, true, false, false, nullptr},
        {"Boundry", true, true, true, false, false, false, nullptr},
        {"boundry", false, true, true, false, true, false, nullptr},  // tags are case-sensitive
        {"", false, true, true, false, true, false, nullptr},         // untagged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // A crash row hides the helicopter and sets once, and the marker row sets its own latch.
        // Either would make later rows pass or fail for the wrong reason.
        heli_object->set_active(true);
        heli->EnableControls = true;
        heli->OutOfBoundry = true;
        heli->once = false;
        heli->onceForMassign = false;
        // Drops calls still pending from an earlier row, which would otherwise show up in this
        // row's check of scheduled names.
        heli->cancel_invoke();
        strike->stop();
        ch->DropBtn->set_active(false);
        ch->RespawnAfterCrash->set_active(false);
        ch->CheckPointCounter = 0;
        // Named "7" so that the start marker row has a valid mission number to read.
        Collider& v = volume("7", c.tag);
        heli->on_trigger_enter(v);
        EXPECT_EQ(heli->EnableControls, c.controls);
        EXPECT_EQ(heli->OutOfBoundry, c.out_of_boundary);
        EXPECT_EQ(v.game_object().active_self(), c.volume_showing);
        EXPECT_EQ(ch->DropBtn->active_self(), c.drop_button);
        EXPECT_EQ(heli->once, c.crashed);
        EXPECT_EQ(ch->RespawnAfterCrash->active_self(), c.crashed);
        EXPECT_EQ(heli_object->active_self(), !c.crashed);
        EXPECT_EQ(strike->is_playing(), c.striking);
        EXPECT_EQ(ch->CheckPointCounter, std::string(c.tag) == "CheckPoint" ? 1 : 0);
        // All three names are checked in every row, so a wrong extra call is caught too. The crash
        // rows expect no MissionFailed because no mission is running.
        for (const char* name : {"ActiveM_assign", "MissionComplete", "MissionFailed"})
            EXPECT_EQ(heli->is_invoking(name), c.scheduled && std::string(c.scheduled) == name) << name;
        // Removes the debris of a crash row and clears once; after the other rows there is no
        // debris and it does nothing.
        heli->DestroyRagDoll();
    }
}

// Leaving undoes the strike effect and the boundary flag, but not the drop button, which stays up
// after the zone is left.
TEST_F(Contacts, LeavingVolumes) {
    Collider& tree = volume("Tree", "Tree");
    Collider& boundary = volume("Edge", "Boundry");
    Collider& drop = volume("Drop", "DropPoint");
    heli->on_trigger_enter(tree);
    heli->on_trigger_enter(boundary);
    heli->on_trigger_enter(drop);
    heli->on_trigger_exit(tree);
    heli->on_trigger_exit(boundary);
    heli->on_trigger_exit(drop);
    EXPECT_FALSE(strike->is_playing());
    EXPECT_FALSE(heli->OutOfBoundry);
    EXPECT_TRUE(ch->DropBtn->active_self());  // leaving a drop zone keeps the button
    // Water inside a boundary zone ends the push.
    heli->on_trigger_enter(boundary);
    heli->on_trigger_enter(volume("Sea", "Water"));
    EXPECT_FALSE(heli->OutOfBoundry);
}

TEST_F(Contacts, StartMarkerOpensItsBriefingTwoSecondsLaterOnce) {
    ch->mission_no = 0;
    ch->speedUpkey = true;
    heli->on_trigger_enter(volume("3", "StartPoint"));
    EXPECT_FALSE(heli->EnableControls);
    EXPECT_FLOAT_EQ(heli->EngineForce(), 0);
    EXPECT_EQ(heli->missionNo, "3");
    // The first marker sets onceForMassign, so a second one touched during the wait can't replace
    // the mission number.
    heli->on_trigger_enter(volume("5", "StartPoint"));  // ignored while the first is taken up
    EXPECT_EQ(heli->missionNo, "3");
    // 95 frames bring the clock to 1.9 s and the next 10 to 2.1 s, either side of the 2 s delay.
    run(1.9f);
    EXPECT_EQ(ch->mission_no, 0);
    run(0.2f);
    // The marker's name counts from 1 and mission_no from 0, so marker "3" opens mission 2.
    EXPECT_EQ(ch->mission_no, 2);
    EXPECT_FALSE(ch->speedUpkey);  // the briefing clears the hold flags
    // A marker whose name is not a mission number opens nothing.
    for (const char* name : {"three", "0", "-2", "4a", ""}) {
        SCOPED_TRACE(name);
        // The latch is cleared for each name; left set, the marker would be ignored and the name
        // never tried.
        heli->onceForMassign = false;
        heli->on_trigger_enter(volume(name, "StartPoint"));
        run(2.1f);
        // Still 2 from the marker before. Reading "4a" as 4 would have given 3, so the whole name
        // has to be a number.
        EXPECT_EQ(ch->mission_no, 2);
    }
}

// An end point takes away controls and engine force, but on mission 7 the helicopter keeps both.
// The mission completes about 2 s later either way.
TEST_F(Contacts, EndPointKillsTheEngineExceptOnMissionSeven) {
    for (int mission : {3, 7}) {
        SCOPED_TRACE(mission);
        // Restored for each pass, since mission 3 leaves the controls off and the force at 0,
        // which would fail the pass for 7.
        heli->EnableControls = true;
        heli->EngineForce(1000);
        ch->mission_no = mission;
        game::canvas_handler::mission_continue = true;
        heli->on_trigger_enter(volume("End", "EndPoint"));
        EXPECT_EQ(heli->EnableControls, mission == 7);
        EXPECT_EQ(heli->EngineForce() > 0, mission == 7);
        engine.frame(0.02);
        // One frame in, the mission must still be running: completion is scheduled and does not
        // happen in the contact itself.
        EXPECT_TRUE(game::canvas_handler::mission_continue);
        run(2);
        EXPECT_FALSE(game::canvas_handler::mission_continue);  // completed
    }
}

TEST_F(Contacts, ExplosionThrowsTheDebrisAndHidesTheHelicopter) {
    // The failure call is scheduled only while a mission runs, so the flag has to be set before
    // the crash.
    game::canvas_handler::mission_continue = true;
    // Three different speeds, none of them zero, so the later check that the body stands still
    // sees a real change. The debris gets a velocity of its own: its 5 upwards is not the
    // helicopter's 4.
    body->set_velocity({3, 4, 5});
    heli->on_trigger_enter(volume("Crane", "Hazard"));
    ASSERT_TRUE(heli->createdRagdoll);
    GameObject& made = *heli->createdRagdoll;
    // The debris is a copy, and the template stays as it was for the next crash.
    EXPECT_NE(&made, debris);
    EXPECT_EQ(made.transform().position(), Vec3(5, 20, 7));
    Rigidbody* piece = made.child(0)->get_component<Rigidbody>();
    const Vec3 v = piece->velocity();
    EXPECT_FLOAT_EQ(v.y, 5);
    for (float a : {v.x, v.z}) {
        // The sideways speeds are random whole numbers from -5 to 4, so only their range and
        // wholeness can be checked. The upward speed is fixed.
        EXPECT_EQ(a, std::floor(a));
        EXPECT_GE(a, -5);
        EXPECT_LE(a, 4);
    }
    // The spin is random too, with a length of at most 10; the small margin covers float rounding.
    EXPECT_LE(glm::length(piece->angular_velocity()), 10.0f + 1e-4f);
    EXPECT_FALSE(piece->is_sleeping());
    EXPECT_EQ(body->velocity(), Vec3(0, 0, 0));
    EXPECT_FALSE(heli->Rope->active_self());
    EXPECT_FALSE(heli_object->active_self());
    EXPECT_TRUE(ch->RespawnAfterCrash->active_self());
    EXPECT_FALSE(heli->EnableControls);
    EXPECT_TRUE(main_rotor->MainBlades->active_self());
    // Hidden, yet the failure call stays scheduled and runs.
    EXPECT_TRUE(heli->is_invoking("MissionFailed"));
    // Stops at 1.9 s, just short of the failure due at 2 s, and the next run goes past it. The
    // helicopter is inactive all the while, so hiding it must not cancel its calls.
    run(1.9f);
    EXPECT_TRUE(game::canvas_handler::mission_continue);
    run(0.2f);
    EXPECT_FALSE(game::canvas_handler::mission_continue);
    // A second crash while the debris is there does nothing.
    heli->on_trigger_enter(volume("Mast", ""));
    // The same object is still referenced, so the second hit made no new debris.
    EXPECT_EQ(heli->createdRagdoll.get(), &made);
}

// No mission is running here, so there is nothing to fail, but the respawn offer and the crash
// latch work as usual.
TEST_F(Contacts, CrashWithoutAMissionSchedulesNoFailure) {
    heli->Explosion();
    EXPECT_FALSE(heli->is_invoking("MissionFailed"));
    EXPECT_TRUE(ch->RespawnAfterCrash->active_self());
    EXPECT_TRUE(heli->once);
}

TEST_F(Contacts, DestroyRagDollOnlyActsOnDebris) {
    heli->EnableControls = false;
    // With no debris the call must leave the controls off. Otherwise it would hand them back in
    // states that turned them off for another reason, such as an opened briefing.
    heli->DestroyRagDoll();  // nothing to remove
    EXPECT_FALSE(heli->EnableControls);
    heli->Explosion();
    heli->DestroyRagDoll();
    EXPECT_TRUE(heli->EnableControls);
    // Clearing once is what lets the helicopter crash again after a respawn.
    EXPECT_FALSE(heli->once);
    EXPECT_FALSE(heli->createdRagdoll);
}

// The debris is optional: hiding the helicopter and setting the latch must not depend on a copy
// having been made.
TEST_F(Contacts, ExplosionWithoutADebrisTemplateStillCrashes) {
    heli->RagDoll.reset();
    heli->Explosion();
    EXPECT_FALSE(heli->createdRagdoll);
    EXPECT_FALSE(heli_object->active_self());
    EXPECT_TRUE(heli->once);
}

TEST_F(Contacts, GroundContactDrivesDustBladesAndStick) {
    GameObject& ground = engine.create_object("Ground");
    ground.set_tag("Ground");
    auto& ground_box = ground.add_component<BoxCollider>();
    GameObject& wall = engine.create_object("Wall");
    auto& wall_box = wall.add_component<BoxCollider>();
    auto& self = *heli_object->get_component<BoxCollider>();
    // The wall has no Ground tag, so touching it must not count as landing.
    heli->on_collision_enter(Collision(self, wall_box, nullptr));
    EXPECT_FALSE(heli->IsOnGround);
    heli->on_collision_enter(Collision(self, ground_box, nullptr));
    EXPECT_TRUE(heli->IsOnGround);
    EXPECT_TRUE(heli->DirtParticle->active_self());
    // On the ground the solid blades show and the blurred ones are hidden; in the air it is the
    // other way round.
    EXPECT_TRUE(main_rotor->MainBlades->active_self());
    EXPECT_FALSE(main_rotor->BlurBlades->active_self());
    // Leaving the wall must not end the ground contact, so exits check the tag just as entries do.
    heli->on_collision_exit(Collision(self, wall_box, nullptr));
    EXPECT_TRUE(heli->IsOnGround);
    heli->on_collision_exit(Collision(self, ground_box, nullptr));
    EXPECT_FALSE(heli->IsOnGround);
    EXPECT_FALSE(heli->DirtParticle->active_self());
    EXPECT_FALSE(main_rotor->MainBlades->active_self());
    EXPECT_TRUE(main_rotor->BlurBlades->active_self());
}

// Ground contact has to be counted, not kept as a single flag, or the first exit would report the
// helicopter as airborne while it still stands on the slab.
TEST_F(Contacts, StandingOnTwoGroundCollidersStaysOnTheGroundUntilBothContactsEnd) {
    // Skids on a plaza slab that lies on the big ground box: two contacts, one of which ends.
    std::vector<BoxCollider*> grounds;
    for (const char* name : {"Plaza", "GroundBox"}) {
        GameObject& g = engine.create_object(name);
        g.set_tag("Ground");
        grounds.push_back(&g.add_component<BoxCollider>());
    }
    auto& self = *heli_object->get_component<BoxCollider>();
    for (BoxCollider* g : grounds) heli->on_collision_enter(Collision(self, *g, nullptr));
    heli->on_collision_exit(Collision(self, *grounds[1], nullptr));
    EXPECT_TRUE(heli->IsOnGround) << "still standing on the plaza";
    EXPECT_TRUE(heli->DirtParticle->active_self());
    heli->on_collision_exit(Collision(self, *grounds[0], nullptr));
    EXPECT_FALSE(heli->IsOnGround);

    // Hidden on the ground (contacts end without exits), shown again in the air: one new
    // contact and its end take it off the ground again.
    heli->on_collision_enter(Collision(self, *grounds[0], nullptr));
    // Hiding must set the count back to 0, because no exit follows for the contact just made.
    // Kept, it would rise to 2 on the next entry and fall only to 1 on the exit, leaving the
    // helicopter on the ground in mid-air.
    heli_object->set_active(false);
    heli_object->set_active(true);
    heli->on_collision_enter(Collision(self, *grounds[1], nullptr));
    heli->on_collision_exit(Collision(self, *grounds[1], nullptr));
    EXPECT_FALSE(heli->IsOnGround);
}

TEST_F(Contacts, WaterSprayRate) {
    // The fixture sets only Water, the parent object. The helicopter has to find the emitter on
    // the child by itself, and the rest of the test is pointless if it didn't.
    ASSERT_EQ(heli->ps.get(), spray);
    heli->StartWater();
    EXPECT_FLOAT_EQ(spray->emission_rate(), 1000);
    heli->StopWater();
    EXPECT_FLOAT_EQ(spray->emission_rate(), 0);
}

}  // namespace
}  // namespace sky::test
