// The water spray of the fire missions: hits weaken fires with one shared strength, then put
// them out one by one, and the hit on the last fire completes the mission.
#include <gtest/gtest.h>

#include "engine/particles/particle_system.h"
#include "missions/water_spray_collision.h"
#include "tests/game/game_fixture.h"

namespace sky::test {
namespace {

using missions::collision;

// Environments from this index up to 14 are given fires; the ones below it stay empty. The tests
// use 10, 11 and 12, so one helicopter can fly several fire missions in a row.
constexpr int fire_mission = 10;

// Adds a spray to every helicopter template and fifteen mission environments to the game fixture.
// Most tests report hits by hand through hit(), which makes the count exact; one test lets real
// drops fall. The helpers look up the current helicopter and mission on each call, because both
// are replaced as missions go by.
class WaterSpray : public GameFixture {
protected:
    WaterSpray() {
        // The spray hangs below the helicopter's box so that it never meets its own body.
        for (const auto& t : ch->Player_to_creat) {
            GameObject& rig = *t->get_component<HelicopterController>()->Water;
            rig.set_active(false);
            // The nozzle has to be the rig's first child, since judge() finds the collision
            // component through child(0).
            GameObject& nozzle = engine.create_object("Spray", &rig);
            nozzle.transform().set_local_position({0, -2, 0});
            nozzle.transform().set_local_rotation(quat_from_euler({90, 0, 0}));  // +Z points down
            auto& ps = nozzle.add_component<ParticleSystem>();
            // No drops until the spray is switched on: the start and stop calls of the controller
            // move this rate between 0 and 1000.
            ps.rate_over_time = 0;
            ps.start_speed = 15;
            ps.start_lifetime = 2;
            ps.shape_angle = 3;
            ps.shape_radius = 0.2f;
            ps.gravity_modifier = 1;
            ps.collision = true;
            ps.max_particles = 3000;
            nozzle.add_component<collision>().Rate = 3;  // a copy starts full whatever this says
        }
        add_briefing();
        for (int i = 0; i < 15; ++i) {
            ch->Mission_description_string.push_back("Briefing");
            auto env = engine.create_detached("Mission" + std::to_string(i));
            if (i >= fire_mission)
                for (int f = 0; f < 10; ++f) fire(*env, "Fire" + std::to_string(f), {30.0f * f, 0, 400});
            // The game holds a plain pointer while templates owns the environment. The pointer is
            // taken before the move, because env is empty afterwards.
            ch->mission_environment.push_back(env.get());
            templates.push_back(std::move(env));
        }
    }
    // The flag is static and outlives the fixture, so a test that ends in mid-mission would
    // otherwise hand a running mission to the next one.
    ~WaterSpray() override { canvas_handler::mission_continue = false; }

    // A fire as the content builds it: solid box, flames at full strength.
    GameObject& fire(GameObject& parent, const std::string& name, Vec3 at) {
        GameObject& f = engine.create_object(name, &parent);
        f.set_tag("Fire");
        f.transform().set_position(at);
        f.add_component<BoxCollider>().set_size({6, 4, 6});
        // The same 10 as a full spray strength, so the first hit takes the flames from 10 to 9.95
        // without a jump.
        f.add_component<ParticleSystem>().rate_over_time = 10;
        return f;
    }

    // Walks through the game's own start sequence, with waits a little longer than its timed
    // steps. The ASSERTs return from this helper alone; the calling test carries on after a
    // failure.
    void start_mission(int i) {
        ch->Mission_Assign_panel(i);
        seconds(6.1);
        ch->Go();
        seconds(1.1);
        ASSERT_TRUE(canvas_handler::mission_continue);
        ASSERT_TRUE(ch->helicopterController->Water->active_self());
    }
    void end_mission() {
        ch->Continue();
        step();
    }

    // Looked up anew each time, because a new helicopter brings its own component. Its ps member
    // is the flames of the fire hit last, not the spray, which spray() returns.
    collision& judge() { return *ch->helicopterController->Water->child(0)->get_component<collision>(); }
    ParticleSystem& spray() { return *ch->helicopterController->ps; }
    // Lists every child of the environment whatever its tag, so an object that a test adds there
    // is counted as well. The list is a snapshot: once a fire is put out and the frame has ended,
    // its pointer must not be followed.
    std::vector<GameObject*> fires() {
        std::vector<GameObject*> out;
        for (std::size_t i = 0; i < ch->CurrentMission->child_count(); ++i) out.push_back(ch->CurrentMission->child(i));
        return out;
    }
    static float rate(const GameObject& o) { return o.get_component<ParticleSystem>()->emission_rate(); }
    // One report, as the particle world delivers it, then the rest of the frame (destroys).
    void hit(GameObject& other) {
        judge().on_particle_collision(other);
        step();
    }
    // Nine fires out and the tenth hit: the hits that follow a spent strength.
    void put_out_all() {
        // Expects a spent strength and ten untouched fires. It works from one snapshot because the
        // live list shrinks with each hit; every pointer is used once, before its fire goes. After
        // the hit with i = 0 nine fires are left, after i = 8 one.
        auto f = fires();
        ASSERT_EQ(f.size(), 10u);
        for (std::size_t i = 0; i < 9; ++i) {
            hit(*f[i]);
            EXPECT_EQ(ch->FireCounter, 9 - static_cast<int>(i));
            EXPECT_EQ(fires().size(), 9 - i);
        }
        EXPECT_TRUE(canvas_handler::mission_continue) << "nine out, one to go";
        hit(*f[9]);
    }
    void expect_completed() {
        EXPECT_FALSE(canvas_handler::mission_continue);
        EXPECT_TRUE(on("M_complete_Panel"));
        EXPECT_EQ(fires().size(), 1u) << "the last fire stays until the environment goes";
        // Not zero: after the last hit the counter reads ten again, the value the next mission
        // counts down from.
        EXPECT_EQ(ch->FireCounter, 10);
        EXPECT_FALSE(ch->helicopterController->Water->active_self() || on("WaterBtn"));
    }
};

TEST_F(WaterSpray, FirstMissionWeakensOverTwoHundredHitsThenPutsOutOneFirePerHit) {
    fly();
    start_mission(fire_mission);
    EXPECT_FLOAT_EQ(judge().Rate, 10) << "set when the copy's spray is created";
    auto f = fires();
    ASSERT_EQ(f.size(), 10u);
    // Each hit costs 0.05, so 200 hits use up the 10. The target rotates over fires 0 to 2: hit 1
    // sets fire 1 to 9.95, and hit 2 sets fire 2 straight to 9.9 although nothing had touched it
    // before.
    for (int n = 1; n <= 200; ++n) {
        // Whichever fires are hit: they all draw on one strength.
        GameObject& target = *f[static_cast<std::size_t>(n % 3)];
        hit(target);
        ASSERT_EQ(judge().ps.get(), target.get_component<ParticleSystem>());
        ASSERT_FLOAT_EQ(rate(target), judge().Rate) << n;
        if (n == 1) {
            EXPECT_FLOAT_EQ(judge().Rate, 9.95f);
        }
        if (n == 199) {
            EXPECT_GT(judge().Rate, 0);
        }
    }
    EXPECT_LE(judge().Rate, 0) << "single-precision steps leave it just under zero";
    EXPECT_GT(judge().Rate, -0.001f);
    // The hit that uses up the strength puts nothing out; that begins with the next hit on a fire.
    EXPECT_EQ(ch->FireCounter, 10);
    EXPECT_EQ(fires().size(), 10u);
    EXPECT_FLOAT_EQ(rate(*f[9]), 10) << "fires never hit keep burning at full strength";

    int cash = stored("Cash", 100);
    put_out_all();
    expect_completed();
    EXPECT_EQ(stored("Cash", 100), cash + 600);
    EXPECT_LE(judge().Rate, 0) << "a spent strength is never restored";
}

TEST_F(WaterSpray, SecondMissionWithTheSameHelicopterPutsOutEachFireAtItsFirstHit) {
    fly();
    start_mission(fire_mission);
    // All on one fire, which is safe to look up again each time, since none is removed while
    // strength remains.
    for (int n = 0; n < 200; ++n) hit(*fires()[0]);
    put_out_all();
    end_mission();

    start_mission(fire_mission + 1);
    auto f = fires();
    // A slow frame runs several fixed steps: the fire stays in the world until the frame ends.
    judge().on_particle_collision(*f[4]);
    // The second report comes before the frame ends, while the fire already put out can still be
    // hit. It must not lower the counter again.
    judge().on_particle_collision(*f[4]);
    step();
    // Only the pointer values are compared, because the old fire is gone by now. The later fires
    // have moved up, so index 4 holds the former number 5.
    EXPECT_FALSE(f[4] == fires()[4]) << "the first hit removes the fire";
    EXPECT_EQ(ch->FireCounter, 9) << "and it counts once";
    for (GameObject* o : fires()) EXPECT_FLOAT_EQ(rate(*o), 10) << "no fire weakened first";
    // Put the rest out, in any order: the tenth completes.
    std::vector<GameObject*> rest = fires();
    // Nine fires remain; this hits rest[8] down to rest[1] and leaves rest[0] for the completing
    // hit.
    for (std::size_t i = 0; i + 1 < rest.size(); ++i) hit(*rest[rest.size() - 1 - i]);
    EXPECT_EQ(ch->FireCounter, 1);
    hit(*rest[0]);
    expect_completed();

    // A new helicopter brings a full strength.
    end_mission();
    ch->Play();
    step(200);
    start_mission(fire_mission + 2);
    EXPECT_FLOAT_EQ(judge().Rate, 10);
    hit(*fires()[0]);
    EXPECT_EQ(fires().size(), 10u);
    EXPECT_FLOAT_EQ(rate(*fires()[0]), 9.95f);
}

TEST_F(WaterSpray, HitsOnAnythingButAFireChangeNothing) {
    fly();
    start_mission(fire_mission);
    GameObject& env = *ch->CurrentMission;
    struct Case {
        const char* name;
        const char* tag;  // nullptr: untagged
    };
    // The lower-case "fire" shows that the tag must match exactly, capital included.
    const Case cases[] = {{"Building", nullptr}, {"Sea", "Water"}, {"Street", "Ground"}, {"Lamp", "fire"}, {"Tree", "Tree"}};
    // Both branches are covered: at 10 a wrongly accepted hit would weaken the object, at 0 it
    // would put it out and count it.
    for (float strength : {10.0f, 0.0f}) {
        judge().Rate = strength;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(strength));
            GameObject& o = engine.create_object(c.name, &env);
            if (c.tag) o.set_tag(c.tag);
            o.add_component<BoxCollider>();
            o.add_component<ParticleSystem>().rate_over_time = 7;  // chimney smoke and the like
            hit(o);
            EXPECT_FLOAT_EQ(judge().Rate, strength);
            EXPECT_FALSE(judge().ps);
            EXPECT_FLOAT_EQ(rate(o), 7);
            EXPECT_EQ(ch->FireCounter, 10);
            // Ten fires plus the object of this case. It is destroyed and a frame is run at the
            // end of each round, so the next one starts from ten again.
            EXPECT_EQ(env.child_count(), 11u) << "nothing removed";
            EXPECT_TRUE(canvas_handler::mission_continue);
            engine.destroy(o);
            step();
        }
    }
}

TEST_F(WaterSpray, ButtonsSwitchTheEmitterAndTheEndOfAMissionLeavesItAsItWas) {
    fly();
    start_mission(fire_mission);
    // By name, as the water button's bindings call them.
    ch->invoke("StartSprayWater", 0);
    step();
    EXPECT_FLOAT_EQ(spray().emission_rate(), 1000);
    ch->invoke("StopSprayWater", 0);
    step();
    EXPECT_FLOAT_EQ(spray().emission_rate(), 0);

    ch->StartSprayWater();
    step(5);
    ch->Mission_Failed_Fn();  // the outcome hides the rig with the spray on
    EXPECT_FALSE(ch->helicopterController->Water->active_self());
    EXPECT_FLOAT_EQ(spray().emission_rate(), 1000);
    const int in_air = spray().particle_count();
    end_mission();
    // Long enough for drops to reach the end of their 2 s life, so an unchanged count shows that
    // their ageing has stopped as well as the emission.
    step(150);
    EXPECT_EQ(spray().particle_count(), in_air) << "a hidden spray neither emits nor moves";

    start_mission(fire_mission + 1);
    step(150);  // longer than a drop lives: whatever flies now is new
    EXPECT_GT(spray().particle_count(), 0) << "it sprays again as soon as the rig shows";
    ch->StopSprayWater();
    // Stopping ends the emission but leaves the drops in the air; this wait lets them live out
    // their time.
    step(150);
    EXPECT_EQ(spray().particle_count(), 0);
}

TEST_F(WaterSpray, RealDropsOnARealFireWeakenItAndThenPutItOut) {
    fly();
    start_mission(fire_mission);
    // The first fire stands straight under the hovering helicopter.
    GameObject& target = *fires()[0];
    Vec3 below = ch->Player->transform().position() - Vec3(0, 12, 0);
    target.transform().set_position(below);
    GameObject& street = engine.create_object("Street", ch->CurrentMission.get());
    // The street is 30 wide and centred 20 to the side, so it begins 5 from the fire's centre,
    // while the fire's box reaches 3. The two do not overlap, and the street's top lies below the
    // fire's.
    street.transform().set_position(below + Vec3(20, 0, 0));
    street.add_component<BoxCollider>().set_size({30, 1, 30});
    step();

    ch->StartSprayWater();
    float last_rate = 10;
    bool tracked = true;
    // The street is a child of the environment too, so eleven children means that no fire is out
    // yet. The frame limit ends the loop if the water never does its work.
    for (int frame = 0; frame < 60 * 12 && fires().size() == 11; ++frame) {
        step();
        // Looks only at frames in which the strength fell. Several drops may land within one
        // frame, so the fire is compared with the present strength and not with a fixed step.
        if (judge().Rate < last_rate) {
            last_rate = judge().Rate;
            tracked = tracked && judge().ps.get() == target.get_component<ParticleSystem>() &&
                      rate(target) == judge().Rate;
        }
    }
    EXPECT_TRUE(tracked) << "each weakening lands on the fire below";
    EXPECT_LE(judge().Rate, 0);
    EXPECT_EQ(ch->FireCounter, 9) << "put out by the hit after the strength ran out";
    // Nine fires and the street.
    EXPECT_EQ(fires().size(), 10u);
    for (GameObject* o : fires()) EXPECT_NE(o->name(), "Fire0");
    EXPECT_TRUE(canvas_handler::mission_continue);
}

TEST(WaterSprayAlone, MissingFlamesOrControllerCostOneLogLineAndNoCrash) {
    TempDir tmp;
    Engine engine{EngineConfig{.data_root = tmp.path(), .write_log_file = false}};
    GameObject& nozzle = engine.create_object("Spray");
    auto& judge = nozzle.add_component<collision>();
    GameObject& bare = engine.create_object("Fire");
    bare.set_tag("Fire");
    engine.frame(0.02);
    // The instance is static, so this makes sure that no controller from another test is around;
    // the case below depends on its absence.
    ASSERT_EQ(game::canvas_handler::instance, nullptr);

    LogCapture log;
    for (int i = 0; i < 3; ++i) judge.on_particle_collision(bare);
    // Three hits at 0.05 each: 10 - 0.15 = 9.85. A fire without flames costs as much as any other,
    // and the three hits share one log line.
    EXPECT_FLOAT_EQ(judge.Rate, 9.85f) << "the strength is still spent";
    EXPECT_EQ(log.lines().size(), 1u);

    log.clear();
    auto& spent = engine.create_object("Spray2").add_component<collision>();
    // Set after the component is added, because creation fills the strength. Zero leads straight
    // to the branch that puts fires out, without 200 hits first.
    spent.Rate = 0;
    GameObject& burning = engine.create_object("Fire2");
    burning.set_tag("Fire");
    burning.add_component<ParticleSystem>();
    for (int i = 0; i < 3; ++i) spent.on_particle_collision(burning);
    engine.frame(0.02);
    // With no controller to count it, the fire is left standing.
    EXPECT_FALSE(burning.destroy_pending());
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace sky::test
