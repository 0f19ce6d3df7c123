// A mission's road on the controller: briefing, Go or Abort, the start by kind, the objective
// counter and the distance check, the outcome with its reward, and the AI helicopter's health.
#include <gtest/gtest.h>

#include "missions/ai_path_mover.h"
#include "missions/checkpoint_controller.h"
#include "tests/game/game_fixture.h"

namespace sky::test {
namespace {

// Runs missions on the controller with fifteen bare templates, five of them holding an AI
// helicopter. Tests call fly() before they start a mission through start_mission() or the
// controller's own methods. They move time on with step() and seconds(), because the panels, the
// start and some outcomes arrive through delayed calls.
class MissionFlow : public GameFixture {
protected:
    MissionFlow() {
        add_briefing();
        for (int i = 0; i < 15; ++i) {
            ch->Mission_description_string.push_back("Briefing " + std::to_string(i));
            auto env = engine.create_detached("Mission" + std::to_string(i));
            // Each template stands 5 m further along x, so a test can tell that a copy kept its
            // template's place: mission 7 is expected at x = 35.
            env->transform().set_position({5.0f * i, 0, 0});
            // Indices 1 and 3 are follow missions; 4, 8 and 9 are fights with a health bar. Child
            // order matters here: the AI helicopter is its environment's first child, and the fire
            // is the helicopter's third, which a test reads as child(2).
            if (i == 1 || i == 3 || i == 4 || i == 8 || i == 9) {
                GameObject& ai = engine.create_object("AIHeli", env.get());
                ai.transform().set_position({0, 100, 500});
                auto& body = ai.add_component<Rigidbody>();
                body.set_is_kinematic(true);
                body.set_use_gravity(false);
                ai.add_component<missions::AIPathMover>();
                engine.create_object("Body", &ai);
                engine.create_object("Rotors", &ai);
                engine.create_object("Fire", &ai, false);
            }
            // The controller's list only refers to the environment, while templates owns it.
            // Moving the owner leaves the object where it is, so the reference stays good.
            ch->mission_environment.push_back(env.get());
            templates.push_back(std::move(env));
        }
    }

    // Briefing, Go button, Go, start: the mission runs afterwards.
    void start_mission(int i) {
        // An AI helicopter waits beside the helicopter, as at a real start.
        GameObject& env = *ch->mission_environment[static_cast<std::size_t>(i)];
        // Moves the template's first child before the mission copies it, since a chase is judged
        // by distance and the template's own place can be too far off. In the route test that
        // child is the Route object, whose checkpoints are its siblings and so stay put.
        if (env.child_count() > 0) env.child(0)->transform().set_position(ch->Player->transform().position() + Vec3(0, 0, 20));
        ch->Mission_Assign_panel(i);
        // The waits run just past the delays: Go is offered 6 s after the briefing opens, and the
        // mission starts 1 s after Go.
        seconds(6.1);
        ch->Go();
        seconds(1.1);
        // A fatal assertion in a helper leaves only the helper; the calling test goes on after it.
        ASSERT_TRUE(canvas_handler::mission_continue);
    }
    std::string counter(std::size_t child) { return ch->Counter->child(child)->get_component<Text>()->text; }
    float health() { return ch->HealthCounter->child(1)->get_component<Image>()->fill_amount(); }
    int markers_showing() {
        int n = 0;
        for (const auto& m : ch->M_Assign_obj) n += m->active_self();
        return n;
    }
};

TEST_F(MissionFlow, MarkerThreeOpensMissionIndexTwoAndOffersGoAfterSixSeconds) {
    fly();
    engine.store().set_int("LastMissionplayed", 7);
    GameObject& marker = engine.create_object("3");
    marker.set_tag("StartPoint");
    auto& trigger = marker.add_component<BoxCollider>();
    trigger.set_is_trigger(true);
    // Called directly, so no flight is needed. The marker's name "3" becomes index 2, and the
    // panel follows 2 s after the contact: closed at 1.9 s, open at 2.1 s.
    ch->helicopterController->on_trigger_enter(trigger);
    seconds(1.9);
    EXPECT_FALSE(on("mission_Assign_panel"));
    ch->LeftKey = true;
    seconds(0.2);
    EXPECT_EQ(ch->mission_no, 2);
    EXPECT_EQ(ch->mission_no_text->text, "3");
    EXPECT_EQ(ch->Mission_des_text->game_object().get_component<platform::AnimatedText>()->text(), "Briefing 2");
    EXPECT_TRUE(on("mission_Assign_panel"));
    EXPECT_FALSE(on("GoBtn") || on("GoNote") || on("Starting"));
    EXPECT_FALSE(on("GamePlay"));
    EXPECT_FALSE(map_canvas->enabled());
    EXPECT_FALSE(ch->LeftKey);
    // This is 5.9 s after the panel opened, with the Go button due at 6 s. The stored mission
    // changes together with the button, not when the briefing opens.
    seconds(5.8);
    EXPECT_FALSE(on("GoBtn"));
    EXPECT_EQ(stored("LastMissionplayed", 0), 7);
    seconds(0.2);
    EXPECT_TRUE(on("GoBtn") && on("GoNote"));
    EXPECT_EQ(stored("LastMissionplayed", 0), 2);
}

TEST_F(MissionFlow, AbortBeforeTheGoButtonKeepsTheStoredMissionAndAfterItKeepsThisOne) {
    fly();
    // Abort comes once before and once after the six-second mark.
    for (double wait : {3.0, 6.5}) {
        SCOPED_TRACE(wait);
        engine.store().set_int("LastMissionplayed", 7);
        ch->helicopterController->EnableControls = false;
        ch->helicopterController->onceForMassign = true;
        ch->Mission_Assign_panel(2);
        seconds(wait);
        ch->Abort();
        EXPECT_FALSE(on("mission_Assign_panel"));
        EXPECT_TRUE(on("GamePlay"));
        EXPECT_TRUE(map_canvas->enabled());
        EXPECT_TRUE(ch->helicopterController->EnableControls);
        EXPECT_FALSE(ch->helicopterController->onceForMassign);
        // In the 3 s case this passes the six-second mark, so a Go button still due would store
        // index 2 here; the stored 7 shows that Abort called it off.
        seconds(5);
        EXPECT_EQ(stored("LastMissionplayed", 0), wait < 6 ? 7 : 2);
        EXPECT_FALSE(canvas_handler::mission_continue);
        set("GoBtn", false);
    }
}

TEST_F(MissionFlow, GoThenAbortWithinASecondStillStartsTheMission) {
    fly();
    ch->Mission_Assign_panel(7);
    seconds(6.1);
    ch->Go();
    EXPECT_FALSE(on("GoBtn"));
    EXPECT_TRUE(on("GoNote") && on("Starting"));
    EXPECT_FALSE(on("MissionsBtn"));
    seconds(0.5);
    // Abort does not cancel the start already due 1 s after Go: nothing runs at 0.5 s, and at 1.1
    // s the mission does.
    ch->Abort();
    EXPECT_FALSE(canvas_handler::mission_continue);
    seconds(0.6);
    EXPECT_TRUE(canvas_handler::mission_continue);
    EXPECT_EQ(markers_showing(), 0);
    ASSERT_TRUE(ch->CurrentMission);
    EXPECT_EQ(ch->CurrentMission->transform().position(), Vec3(35, 0, 0)) << "stands where its template stands";
    EXPECT_TRUE(on("GamePlay"));
    EXPECT_FALSE(on("MissionsBtn"));
    EXPECT_FALSE(on("Counter")) << "the plain mission puts nothing on the HUD";
}

TEST_F(MissionFlow, EachKindSetsUpItsHud) {
    fly();
    set("Counter", false);
    set("FireBtn", false);
    set("HealthCounter", false);
    set("WaterBtn", false);
    ch->helicopterController->Water->set_active(false);

    start_mission(2);
    EXPECT_TRUE(on("Counter"));
    EXPECT_EQ(counter(0), "CheckPoint:");
    EXPECT_EQ(counter(1), "0");
    AudioSystem::of(engine).clear_recorded();
    for (int i = 0; i < 2; ++i) {
        GameObject& cp = engine.create_object("CP");
        cp.set_tag("CheckPoint");
        auto& box = cp.add_component<BoxCollider>();
        box.set_is_trigger(true);
        // Each contact is with a new checkpoint. The counter shows a plain "2" here, whereas with
        // a route in the mission it shows "2/2".
        ch->helicopterController->on_trigger_enter(box);
        EXPECT_FALSE(cp.active_self()) << "hidden, so it counts once";
    }
    EXPECT_EQ(counter(1), "2");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"Beep@0.25", "Beep@0.25"}));
    ch->Mission_Completed_Fn();
    EXPECT_FALSE(on("Counter"));
    EXPECT_EQ(counter(0), "");

    start_mission(1);
    EXPECT_EQ(counter(0), "Distance:");
    EXPECT_EQ(ch->AIHeliCopter.get(), ch->CurrentMission->child(0));
    EXPECT_TRUE(ch->StartCalculateDistance);
    ch->Mission_Failed_Fn();

    // Stands for a bar left over from an earlier fight; the start has to fill it to 1 again.
    ch->HealthCounter->child(1)->get_component<Image>()->set_fill_amount(0.3f);
    start_mission(8);
    EXPECT_TRUE(on("FireBtn") && on("HealthCounter"));
    EXPECT_FLOAT_EQ(health(), 1);
    EXPECT_EQ(ch->AIHeliCopter.get(), ch->CurrentMission->child(0));
    EXPECT_FALSE(ch->StartCalculateDistance);
    ch->Mission_Failed_Fn();
    EXPECT_FALSE(on("FireBtn") || on("HealthCounter"));

    // The counter is put back to 10 at both ends: from 3 when the mission starts and from 4 when
    // it completes.
    ch->FireCounter = 3;
    start_mission(12);
    EXPECT_TRUE(ch->helicopterController->Water->active_self());
    EXPECT_TRUE(on("WaterBtn"));
    EXPECT_EQ(ch->FireCounter, 10);
    ch->FireCounter = 4;
    ch->Mission_Completed_Fn();
    EXPECT_FALSE(ch->helicopterController->Water->active_self() || on("WaterBtn"));
    EXPECT_EQ(ch->FireCounter, 10);
}

TEST_F(MissionFlow, FlyingThroughACheckpointCountsItOnceAndMovesTheRouteOn) {
    // The route of mission index 0, in its template: the helicopter hides the trigger it enters,
    // and the route must still hear of it.
    GameObject& env = *ch->mission_environment[0];
    // The route has to be in the template before start_mission() copies it. The checks further
    // down look the checkpoints up by name in the copy, because that is what the helicopter flies
    // through.
    auto& route = engine.create_object("Route", &env).add_component<missions::CheckpointController>();
    route.Arrow = &engine.create_object("Arrow", &env).add_component<missions::LookAtTargetController>();
    for (int i = 0; i < 2; ++i) {
        GameObject& cp = engine.create_object("CP" + std::to_string(i), &env);
        cp.set_tag("CheckPoint");
        cp.transform().set_position({0, 300, 100.0f + 100.0f * i});
        auto& box = cp.add_component<BoxCollider>();
        box.set_is_trigger(true);
        box.set_size({20, 20, 20});
        route.CheckpointsList.push_back(&cp.add_component<missions::Checkpoint>());
    }
    fly();
    start_mission(0);
    step();
    GameObject& copy = *ch->CurrentMission;
    GameObject& cp0 = *copy.find_child("CP0");
    GameObject& cp1 = *copy.find_child("CP1");
    EXPECT_TRUE(cp0.active_self());
    EXPECT_FALSE(cp1.active_self());
    // Kinematic, so that gravity and other forces do not carry it off between being placed and the
    // physics steps.
    ch->Player->get_component<Rigidbody>()->set_is_kinematic(true);
    for (GameObject* cp : {&cp0, &cp1}) {
        ch->Player->transform().set_position(cp->transform().position());
        step(3);
        // Leaving for a far spot makes the next placement a fresh entry. The second checkpoint is
        // hidden until the first has been passed, so counting it proves that the route moved on.
        ch->Player->transform().set_position({0, 300, -500});
        step(3);
    }
    EXPECT_EQ(ch->CheckPointCounter, 2);
    EXPECT_EQ(counter(1), "2/2") << "passed out of the route's rings";
    EXPECT_FALSE(cp0.active_self() || cp1.active_self());
    EXPECT_FALSE(copy.find_child("Arrow")->active_self()) << "the route is done";
}

TEST_F(MissionFlow, SuccessStoresProgressAndCashAndWrapsAfterTheLastMission) {
    // The reward is 600 on top of the stored cash, with 100 taken when none is stored: 100 + 600 =
    // 700, and 1000 + 600 = 1600. Mission 14 is the last of fifteen, so progress goes to 0 instead
    // of 15.
    struct Case {
        int mission;
        int last_played, cash;  // -1: not stored yet
        int want_last, want_cash;
    };
    fly();
    // The fresh store first: the real road from the briefing, on default cash.
    for (Case c : {Case{0, -1, -1, 1, 700}, Case{3, 3, 1000, 4, 1600}, Case{14, 14, 50, 0, 650}}) {
        SCOPED_TRACE(c.mission);
        if (c.last_played < 0) {
            ASSERT_EQ(stored("Cash", -1), -1);
            start_mission(c.mission);
        } else {
            // These cases skip the briefing and set by hand what it would have left: stored
            // progress, mission number, running flag and hidden markers.
            engine.store().set_int("LastMissionplayed", c.last_played);
            engine.store().set_int("Cash", c.cash);
            ch->mission_no = c.mission;
            canvas_handler::mission_continue = true;
            for (const auto& m : ch->M_Assign_obj) m->set_active(false);
        }
        int won = stored("Game Won", 0);
        ch->Mission_Completed_Fn();
        EXPECT_EQ(stored("LastMissionplayed", -1), c.want_last);
        EXPECT_EQ(stored("Cash", -1), c.want_cash);
        EXPECT_EQ(ch->cash_on_MC->text, "You won 600");
        EXPECT_EQ(ch->TotalCash->text, std::to_string(c.want_cash) + " $");
        EXPECT_TRUE(on("M_complete_Panel"));
        EXPECT_FALSE(on("GamePlay"));
        EXPECT_EQ(markers_showing(), 15);
        EXPECT_EQ(stored("Game Won", 0), won + 1) << "the rate-us count is consulted on every success";
        ch->Continue();
        step();
    }
    // "Stop Popup" set: the rate-us count is left alone.
    engine.store().set_int("Stop Popup", 1);
    int won = stored("Game Won", 0);
    start_mission(7);
    ch->Mission_Completed_Fn();
    EXPECT_EQ(stored("Game Won", 0), won);
}

TEST_F(MissionFlow, FailureChangesNeitherProgressNorCashAndShowsTheMarkers) {
    fly();
    engine.store().set_int("Cash", 1000);
    start_mission(5);
    int won = stored("Game Won", 0);
    EXPECT_EQ(markers_showing(), 0);
    ch->Mission_Failed_Fn();
    EXPECT_TRUE(on("M_failed_Panel"));
    EXPECT_FALSE(on("M_complete_Panel") || on("GamePlay"));
    EXPECT_EQ(markers_showing(), 15);
    EXPECT_EQ(stored("Cash", -1), 1000);
    EXPECT_EQ(stored("LastMissionplayed", -1), 5) << "as the Go button left it";
    EXPECT_EQ(stored("Game Won", 0), won) << "no rate-us on a failure";
    EXPECT_FALSE(on("DropBtn")) << "cargo equipment reset";
}

TEST_F(MissionFlow, OnlyTheFirstOutcomeOfAMissionCounts) {
    fly();
    start_mission(0);
    // An end point reached, then an explosion a second later: each outcome comes 2 s after.
    ch->invoke("Mission_Completed_Fn", 2);
    // The success fires at 2 s and ends the mission; the failure, due at 3 s, then has no effect.
    // The wait below reaches 4 s, past both.
    seconds(1);
    ch->invoke("Mission_Failed_Fn", 2);
    seconds(3);
    EXPECT_TRUE(on("M_complete_Panel"));
    EXPECT_FALSE(on("M_failed_Panel"));
    EXPECT_EQ(stored("Cash", -1), 700);
    ch->Mission_Completed_Fn();
    EXPECT_EQ(stored("Cash", -1), 700) << "a late success pays nothing";
}

TEST_F(MissionFlow, TheChaseFailsJustBeyondMaxDistanceAndNeverAfterItEnded) {
    fly();
    start_mission(1);
    GameObject& ai = *ch->AIHeliCopter;
    ch->Player->get_component<Rigidbody>()->set_is_kinematic(true);  // hold the helicopter still
    // Sets the distance along one axis and runs one frame, so that the controller measures it anew
    // before the checks.
    auto place = [&](float metres) {
        ai.transform().set_position(ch->Player->transform().position() + Vec3(0, 0, metres));
        step();
    };
    // The display rounds to the nearest metre and pads to two digits: 7.3 gives 07 and 150.8 gives
    // 151.
    place(7.3f);
    EXPECT_EQ(counter(1), "07/200");
    place(150.8f);
    EXPECT_EQ(counter(1), "151/200");
    place(200);
    EXPECT_TRUE(canvas_handler::mission_continue) << "exactly MaxDistance does not fail";
    EXPECT_EQ(counter(1), "200/200");
    // Rounded, this would still be 200, so the failure is judged on the exact distance and not on
    // the displayed number.
    place(200.05f);
    EXPECT_FALSE(canvas_handler::mission_continue);
    EXPECT_TRUE(on("M_failed_Panel"));
    EXPECT_FALSE(ch->StartCalculateDistance);
    ch->Continue();
    step();

    // A combat mission with its AI helicopter far away is not judged by distance.
    start_mission(4);
    ch->AIHeliCopter->transform().set_position(ch->Player->transform().position() + Vec3(0, 0, 5000));
    step(10);
    EXPECT_TRUE(canvas_handler::mission_continue);
    EXPECT_FALSE(ch->StartCalculateDistance);
}

TEST_F(MissionFlow, FiveHitsBringTheAIHelicopterDownWithDragFourInMissionTen) {
    fly();
    // Index 9 is mission ten, where the wreck falls with drag 4; with index 4 the drag stays 0.
    for (int mission : {4, 9}) {
        SCOPED_TRACE(mission);
        start_mission(mission);
        GameObject& ai = *ch->AIHeliCopter;
        auto& body = *ai.get_component<Rigidbody>();
        auto& mover = *ai.get_component<platform::PathMover>();
        GameObject& fire = *ai.child(2);
        std::string fills, fire_at;
        // Four hits of 0.25 take the bar from 1 to 0 but leave the body kinematic: an empty bar
        // alone does not end the fight. Quarters are exact in binary, so the texts compare
        // reliably.
        for (int hit = 1; hit <= 4; ++hit) {
            ch->HealthDamageProcess(0.25f);
            fills += std::to_string(health()).substr(0, 4) + " ";
            fire_at += fire.active_self() ? '1' : '0';
            EXPECT_TRUE(body.is_kinematic());
        }
        EXPECT_EQ(fills, "0.75 0.50 0.25 0.00 ");
        EXPECT_EQ(fire_at, "0011") << "fire from the third hit";
        mover.waypoints = {&engine.create_object("A"), &engine.create_object("B")};
        mover.waypoints[1]->transform().set_position({0, 0, 1000});
        ASSERT_TRUE(call_method(*ch, "StartAIMoving"));
        EXPECT_TRUE(mover.moving());
        ch->HealthDamageProcess(0.25f);
        EXPECT_FALSE(body.is_kinematic()) << "the fifth hit brings it down";
        EXPECT_FALSE(mover.moving());
        EXPECT_FLOAT_EQ(body.drag(), mission == 9 ? 4 : 0);
        // The success comes 2 s after the fifth hit: not yet at 1.9 s, done at 2.1 s.
        seconds(1.9);
        EXPECT_TRUE(canvas_handler::mission_continue);
        ch->HealthDamageProcess(0.25f);  // a hit on the wreck schedules again, to no effect
        seconds(0.2);
        EXPECT_FALSE(canvas_handler::mission_continue);
        EXPECT_TRUE(on("M_complete_Panel"));
        EXPECT_FALSE(on("HealthCounter"));
        int cash = stored("Cash", -1);
        // The extra hit at 1.9 s has its own call due at 3.9 s; waiting until 4.1 s shows that it
        // pays nothing more.
        seconds(2);
        EXPECT_EQ(stored("Cash", -1), cash);
        ch->Continue();
        step();
    }
}

}  // namespace
}  // namespace sky::test
