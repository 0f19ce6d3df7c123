// The AI helicopter's mover: the rotors' per-frame spin and what the end of its path means for
// each mission.
#include <gtest/gtest.h>

#include "missions/ai_path_mover.h"
#include "missions/ai_start_area.h"
#include "tests/game/game_fixture.h"

namespace sky::test {
namespace {

using missions::AIPathMover;
using platform::PathLoop;

// Gives a test a path mover with two rotors and a ten-metre path. The tests set the mission number
// and the static mission_continue flag by hand, with no briefing or start, so the mover's
// behaviour at the end of its path is seen on its own.
class AIHelicopter : public GameFixture {
protected:
    AIPathMover& ai(PathLoop loop = PathLoop::None) {
        GameObject& heli = engine.create_object("AIHeli");
        auto& m = heli.add_component<AIPathMover>();
        m.MainRotor = &engine.create_object("Main", &heli);
        m.BackRotor = &engine.create_object("Tail", &heli);
        for (float z : {0.0f, 10.0f}) {
            GameObject& w = engine.create_object("W", nullptr);
            w.transform().set_position({0, 50, z});
            m.waypoints.push_back(&w);
        }
        m.loop_mode = loop;
        m.speed = 60;  // ten metres in ten frames
        return m;
    }
};

TEST_F(AIHelicopter, RotorsTurnByFrameNotBySecondAndStandStillInMissionTen) {
    begin();
    // Index 9, counted from zero, is the mission ten of the test's name; index 0 stands for a
    // mission in which the rotors turn.
    for (int mission : {0, 9}) {
        SCOPED_TRACE(mission);
        ch->mission_no = mission;
        auto& m = ai();
        step(1);  // the first frame starts it
        // Taken after the first frame, so exactly two frames of turning lie between these
        // rotations and the ones read below.
        Quat main0 = m.MainRotor->transform().local_rotation(), tail0 = m.BackRotor->transform().local_rotation();
        engine.frame(0.5);  // a long frame turns no further than a short one
        step(1);
        float main = quat_angle_between(main0, m.MainRotor->transform().local_rotation());
        float tail = quat_angle_between(tail0, m.BackRotor->transform().local_rotation());
        // The turn is expressed in the rotor's own starting frame, so its axis is a local one. It
        // is checked only where the rotor moves, because a zero turn has no meaningful axis.
        Vec3 main_axis = glm::axis(glm::inverse(main0) * m.MainRotor->transform().local_rotation());
        if (mission == 9) {
            EXPECT_NEAR(main, 0, 1e-3);
            EXPECT_NEAR(tail, 0, 1e-3);
        } else {
            // Two frames at 20 degrees each for the main rotor and 10 for the tail. Turning by
            // time would make the half-second frame count thirty times as much as a sixtieth.
            EXPECT_NEAR(main, 40, 0.01);
            EXPECT_NEAR(tail, 20, 0.01);
            EXPECT_NEAR(std::fabs(main_axis.y), 1, 1e-4);
        }
        engine.destroy(m.game_object());
        step();
    }
}

TEST_F(AIHelicopter, TheEndOfAPathFailsOnlyCombatPlainAndLastMissionsAndSoundsTheFailureOutsideFollowMissions) {
    begin();
    for (int mission = 0; mission < 15; ++mission) {
        for (bool running : {true, false}) {
            SCOPED_TRACE("mission " + std::to_string(mission) + (running ? " running" : " ended"));
            ch->mission_no = mission;
            canvas_handler::mission_continue = running;
            auto& m = ai();
            step();
            m.start_moving();
            AudioSystem::of(engine).clear_recorded();
            step(12);
            EXPECT_FALSE(m.moving());
            EXPECT_EQ(m.rotorSpeed, 3);
            bool fails = mission == 4 || mission == 7 || mission == 8 || mission == 9 || mission == 14;
            EXPECT_EQ(canvas_handler::mission_continue, running && !fails);
            EXPECT_EQ(on("M_failed_Panel"), running && fails);
            int mfail = 0;
            for (const auto& s : sounds()) mfail += s == "Mfail@0.25";
            const bool follow = mission == 1 || mission == 3;  // its pad opens instead
            // The sound and the failure are separate: mission 0, while running, plays the clip
            // once and yet goes on, while missions 1 and 3 stay silent.
            EXPECT_EQ(mfail, running && !follow ? 1 : 0);
            set("M_failed_Panel", false);
            engine.destroy(m.game_object());
            step();
        }
    }
}

TEST_F(AIHelicopter, ASecondAfterTheEndItSettlesLevelOnAYawOfTheQuaternionsY) {
    begin();
    canvas_handler::mission_continue = false;
    auto& m = ai();
    step();
    m.start_moving();
    step(11);
    ASSERT_FALSE(m.moving());
    m.transform().set_local_rotation(quat_from_euler({20, 120, 10}));
    float y = m.transform().local_rotation().y;
    // After these 55 frames a full second since the end has not yet passed; the ten that follow
    // carry it over.
    step(55);
    EXPECT_NEAR(m.transform().local_euler_angles().x, 20, 1e-3) << "not yet";
    step(10);
    // The quaternion's y component, about 0.85 for this tilt, is used directly as degrees. The
    // helicopter therefore ends up almost at zero yaw, not at the 120 degrees it had.
    Quat want = quat_from_euler({0, y, 0});
    EXPECT_NEAR(quat_angle_between(m.transform().local_rotation(), want), 0, 1e-3);
    EXPECT_LE(std::fabs(y), 1.0f);
}

TEST_F(AIHelicopter, LoopingPathsKeepTheirOwnBehaviour) {
    begin();
    canvas_handler::mission_continue = true;
    // Index 4 is one that fails when a path ends, so the mission going on shows that a looped path
    // does not count as ended.
    ch->mission_no = 4;
    for (PathLoop loop : {PathLoop::Loop, PathLoop::PingPong}) {
        auto& m = ai(loop);
        step();
        m.start_moving();
        step(60);
        EXPECT_TRUE(m.moving());
        EXPECT_EQ(m.rotorSpeed, 10);
        EXPECT_TRUE(canvas_handler::mission_continue);
        engine.destroy(m.game_object());
        step();
    }
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

// Where the AI helicopter sets off, around a start area like the chases' (a 60 m square from
// 5 m to 45 m over its marker): anywhere out of its column, over its top, or near the AI
// helicopter; not while the player is still over the footprint, under the floor or inside.
TEST_F(AIHelicopter, SetsOffOutsideItsStartAreasColumnOrNearIt) {
    GameObject& area = engine.create_object("AiStart");
    area.transform().set_position({100, 0.3f, 200});
    auto& box = area.add_component<BoxCollider>();
    box.set_center({0, 25, 0});
    // With the marker at y 0.3 the box spans x 70 to 130, y 5.3 to 45.3 and z 170 to 230. Several
    // cases sit just either side of these faces, such as 45.2 and 46 for the top.
    box.set_size({60, 40, 60});
    // More than 100 m from each player position that must be held, so nearness does not decide
    // those cases. The last case uses a closer one, about 40 m from a player still inside the
    // footprint.
    const Vec3 far_ai{190, 41, 260};
    struct Case {
        const char* where;
        Vec3 player, ai;
        bool due;
    };
    const Case cases[] = {
        {"on the marker", {100, 0.4f, 200}, far_ai, false},
        {"under the floor at the edge", {129, 1.2f, 171}, far_ai, false},
        {"inside the trigger", {110, 20, 190}, far_ai, false},
        {"just under the top", {100, 45.2f, 200}, far_ai, false},
        {"out sideways, low", {131, 1.2f, 200}, far_ai, true},
        {"out behind, on the ground", {100, 0.4f, 169}, far_ai, true},
        {"over the top", {100, 46, 200}, far_ai, true},
        {"near the AI helicopter", {125, 3, 225}, {150, 30, 240}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(missions::ai_start_due(area, c.player, c.ai), c.due);
    }
    GameObject& bare = engine.create_object("NoBox");
    EXPECT_TRUE(missions::ai_start_due(bare, {0, 0, 0}, far_ai)) << "an area without a box holds nobody";
}

}  // namespace
}  // namespace sky::test
