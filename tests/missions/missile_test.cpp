// Missiles: fired from the helicopter's launch point, launched half a second later, and at their
// first contact an explosion above the point of impact and damage to the AI helicopter only.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/physics/sphere_collider.h"
#include "missions/ai_path_mover.h"
#include "missions/missile_shoot.h"
#include "tests/game/game_fixture.h"

namespace sky::test {
namespace {

using missions::MissileShoot;

// Builds a bare missile and explosion in code and hands the missile to the canvas handler as its
// template. Tests then fire copies of it, either straight through fire() or by way of
// ShootMissile().
class Missiles : public GameFixture {
protected:
    Missiles() {
        auto boom = engine.create_detached("Boom");
        auto missile = engine.create_detached("Missile");
        auto& body = missile->add_component<Rigidbody>();
        // Without gravity the missile hangs in place until its launch and then holds a straight
        // line, which the position checks depend on.
        body.set_use_gravity(false);
        body.set_mass(5);
        missile->add_component<SphereCollider>().set_radius(0.3f);
        missile->add_component<MissileShoot>().Explosion = boom.get();
        ch->Missile = missile.get();
        // Moving the unique_ptr hands over ownership but leaves the object where it is, so the raw
        // pointers stored in Explosion and ch->Missile stay valid.
        templates.push_back(std::move(boom));
        templates.push_back(std::move(missile));
    }

    GameObject& fire(const Vec3& at, const Vec3& euler = {0, 0, 0}) {
        return engine.instantiate(*ch->Missile, at, quat_from_euler(euler));
    }
    // Looks objects up by exact name. Copies carry the "(Clone)" suffix, so the templates are not
    // counted with them.
    std::vector<GameObject*> named(std::string_view name) { return engine.scene().find_all_named(name); }
    std::size_t missiles() { return named("Missile(Clone)").size(); }
    GameObject& wall(const Vec3& at, const Vec3& size, const std::string& tag = "Untagged") {
        GameObject& w = engine.create_object("Wall");
        w.set_tag(tag);
        w.transform().set_position(at);
        w.add_component<BoxCollider>().set_size(size);
        return w;
    }
};

TEST_F(Missiles, HangsForHalfASecondThenFliesAlongItsNoseAtTwoHundredAndFliesOnThroughNothing) {
    begin();
    const Vec3 start{10, 80, -20};
    GameObject& m = fire(start, {-10, 30, 0});
    const Vec3 nose = m.transform().forward();
    auto* body = m.get_component<Rigidbody>();
    // At 60 steps a second, 28 steps are 0.47 s and the 4 that follow make 0.53 s, so the two
    // checks lie on either side of the half-second launch.
    step(28);
    EXPECT_NEAR(glm::length(body->velocity()), 0, 1e-4);
    EXPECT_NEAR(glm::distance(m.transform().position(), start), 0, 1e-3);
    step(4);
    EXPECT_NEAR(glm::distance(body->velocity(), nose * 200.0f), 0, 1e-2);
    seconds(2);
    ASSERT_EQ(missiles(), 1u);
    EXPECT_NEAR(glm::distance(body->velocity(), nose * 200.0f), 0, 1e-2);
    // Two seconds at 200 m/s cover 400 m; the bound leaves 10 m of slack.
    EXPECT_GT(glm::dot(m.transform().position() - start, nose), 390);
    EXPECT_TRUE(named("Boom(Clone)").empty());
}

TEST_F(Missiles, TheFirstContactLeavesOneUnturnedExplosionFifteenMetresAboveItAndRemovesTheMissile) {
    begin();
    // The wall's face at z = 59.5; the missile is aimed at it askew, and rolled.
    wall({0, 80, 60}, {400, 200, 1});
    fire({0, 80, 0}, {0, 20, 35});
    // The slanted path to the wall is 59.5 / cos 20° = 63 m, or 0.32 s of flight after the
    // half-second hang, so contact comes at about 0.82 s.
    seconds(1.2);
    EXPECT_EQ(missiles(), 0u);
    auto booms = named("Boom(Clone)");
    ASSERT_EQ(booms.size(), 1u);
    Vec3 at = booms[0]->transform().position();
    // 80 + 15 = 95: the offset goes straight up in the world. Taken along the rolled missile's own
    // up axis, it would come out lower and shifted sideways.
    EXPECT_NEAR(at.y, 95, 0.4);
    EXPECT_NEAR(at.z, 59.5, 0.4);
    // A yaw of 20 degrees over 59.5 m moves the impact 21.7 m along x. The tolerance leaves room
    // for the missile's 0.3 m radius.
    EXPECT_NEAR(at.x, 59.5f * std::tan(glm::radians(20.0f)), 0.6);
    EXPECT_NEAR(quat_angle_between(booms[0]->transform().rotation(), quat_identity()), 0, 1e-3);
}

// A hit on the enemy also sounds SmallHit once, apart from the blast every impact makes, so the
// player hears which missiles counted.
TEST_F(Missiles, OnlyTheFirstContactCountsAndOnlyOnAnAICopterObjectItTakesHealth) {
    begin();
    Image* bar = ch->HealthCounter->child(1)->get_component<Image>();
    struct Case {
        const char* tag;
        float health_after;
        int hit_sounds;
    };
    for (const Case& c : {Case{"Untagged", 1, 0}, Case{"Player", 1, 0}, Case{"aicopter", 1, 0}, Case{"AICopter", 0.75f, 1}}) {
        SCOPED_TRACE(c.tag);
        bar->set_fill_amount(1);
        AudioSystem::of(engine).clear_recorded();
        // Two halves meeting under the missile's path: it touches both in the same step.
        GameObject& left = wall({-3, 50, 30}, {6, 3, 6}, c.tag);
        GameObject& right = wall({3, 50, 30}, {6, 3, 6}, c.tag);
        fire({0, 50, 0});
        seconds(1);
        EXPECT_EQ(missiles(), 0u);
        EXPECT_EQ(named("Boom(Clone)").size(), 1u);
        EXPECT_FLOAT_EQ(bar->fill_amount(), c.health_after);
        const std::vector<std::string> heard = sounds();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "SmallHit@0.50"), c.hit_sounds);
        engine.destroy(left);
        engine.destroy(right);
        engine.destroy(named("Boom(Clone)")[0]);
        step();
    }
}

TEST_F(Missiles, FiveHitsBringTheFlyingAIHelicopterDownAndTheThirdLightsItsFire) {
    begin();
    canvas_handler::mission_continue = true;
    ch->mission_no = 4;
    // The AI helicopter as a mission holds it: kinematic body and mover on the root, the
    // colliders on a tagged child, the fire as the third child.
    GameObject& ai = engine.create_object("AIHeli");
    ai.transform().set_position({0, 60, 40});
    auto& body = ai.add_component<Rigidbody>();
    body.set_is_kinematic(true);
    auto& mover = ai.add_component<missions::AIPathMover>();
    for (float x : {0.0f, 30.0f}) {
        GameObject& w = engine.create_object("Waypoint");
        w.transform().set_position({x, 60, 40});
        mover.waypoints.push_back(&w);
    }
    // At this speed the 30 m path takes far longer than the 3.5 s of the five shots, so the mover
    // stops because of the hits and not because it has arrived.
    mover.speed = 1;
    GameObject& hull = engine.create_object("Hull", &ai);
    hull.set_tag("AICopter");
    hull.add_component<BoxCollider>().set_size({4, 3, 8});
    // Holds the second place among the children, so that the fire created next becomes the third,
    // child(2).
    engine.create_object("Rotors", &ai);
    GameObject& fire_fx = engine.create_object("Fire", &ai, false);
    ch->AIHeliCopter = &ai;
    step();
    mover.start_moving();

    Image* bar = ch->HealthCounter->child(1)->get_component<Image>();
    // Four hits of a quarter each empty the bar, yet the helicopter flies on; it takes the fifth
    // to bring it down.
    const float after[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (int hit = 0; hit < 5; ++hit) {
        SCOPED_TRACE("hit " + std::to_string(hit + 1));
        // Aimed anew at the moving helicopter. The hull's near face is 16 m ahead, so the hit
        // comes after 0.5 + 0.08 s, within the 0.7 s waited.
        fire(ai.transform().position() + Vec3(0, 0, -20));
        seconds(0.7);
        EXPECT_EQ(missiles(), 0u);
        EXPECT_NEAR(bar->fill_amount(), after[hit], 1e-5);
        EXPECT_EQ(fire_fx.active_self(), hit >= 2);
        // The count starts at 0, so hit 4 is the fifth: the body is then handed over to physics
        // and the mover stops.
        EXPECT_EQ(body.is_kinematic(), hit < 4);
        EXPECT_EQ(mover.moving(), hit < 4);
    }
    EXPECT_TRUE(ch->is_invoking("Mission_Completed_Fn"));
}

TEST_F(Missiles, TheFireButtonLaunchesFromTheMissileSpotOnlyOffTheGround) {
    // The launch point goes onto the templates before Play(), so the spawned copy gets one of its
    // own.
    for (const auto& t : ch->Player_to_creat) {
        GameObject& spot = engine.create_object("MissileSpot", t.get());
        spot.transform().set_local_position({0, -3, 2});
        spot.transform().set_local_rotation(quat_from_euler({-5, 0, 0}));
        t->get_component<HelicopterController>()->MissileSpot = &spot;
    }
    begin();
    ch->Play();
    step(200);
    ASSERT_TRUE(ch->helicopterController);
    ch->helicopterController->IsOnGround = true;
    ch->ShootMissile();
    step();
    EXPECT_EQ(missiles(), 0u);

    ch->helicopterController->IsOnGround = false;
    const Transform& spot = ch->helicopterController->MissileSpot->transform();
    // Position and rotation are read before the shots, and no step runs after them, so both
    // missiles must still be exactly at the launch point.
    Vec3 at = spot.position();
    Quat turn = spot.rotation();
    ch->ShootMissile();
    ch->ShootMissile();  // no reload and no count: every press fires
    ASSERT_EQ(missiles(), 2u);
    for (GameObject* m : named("Missile(Clone)")) {
        EXPECT_NEAR(glm::distance(m->transform().position(), at), 0, 1e-4);
        EXPECT_NEAR(quat_angle_between(m->transform().rotation(), turn), 0, 1e-3);
    }
}

// The game's own templates: a missile fired from any helicopter's launch point hangs clear of
// the helicopter flying on over it, then launches clear of it, in every ordinary attitude.
class MissileContent : public ::testing::Test {
protected:
    ~MissileContent() override { engine.clear_scene(); }
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir / "data", .asset_root = SKYHAUL_TEST_ASSETS, .write_log_file = false}};
};

TEST_F(MissileContent, AMissileNeverTouchesTheHelicopterThatFiredIt) {
    struct Flight {
        const char* what;
        float pitch;  // degrees, nose down positive
        float speed;  // m/s along the heading
        float climb;  // m/s
    };
    const Flight flights[] = {{"hover", 0, 0, 0},      {"full speed", 12, 30, 0}, {"braking", -12, 15, 0},
                              {"climbing", 0, 10, 7}, {"sinking", 0, 10, -3}};
    // Just templates are loaded here, not the game scene, so the layer's name has to be set by
    // hand.
    engine.layers().set_name(9, "Missile");  // as the game scene names it
    GameObject& missile_template = engine.content().load_template("templates/missile.json");
    for (const char* heli : {"sparrow", "kestrel", "falcon", "titan"}) {
        for (const Flight& f : flights) {
            SCOPED_TRACE(std::string(heli) + ", " + f.what);
            GameObject& t = engine.content().load_template(std::string("templates/heli_") + heli + ".json");
            GameObject& h = engine.instantiate(t, {0, 200, 0}, quat_from_euler({f.pitch, 0, 0}));
            auto* hc = h.get_component<HelicopterController>();
            hc->set_enabled(false);  // it flies as set here, with no one at the controls
            auto* body = h.get_component<Rigidbody>();
            body->set_use_gravity(false);
            body->set_drag(0);
            // The speed runs along world +Z whatever the pitch, which only tilts the body. With
            // gravity and drag off, the velocity stays as set.
            body->set_velocity(Vec3(0, f.climb, f.speed));
            const Transform& spot = hc->MissileSpot->transform();
            Ref<GameObject> missile = &engine.instantiate(missile_template, spot.position(), spot.rotation());
            // 90 frames are 1.5 s: the half-second hang, then a second of flight. At full speed
            // the helicopter is 15 m further on when the missile launches. An explosion empties
            // the Ref and ends the loop early.
            for (int i = 0; i < 90 && missile; ++i) engine.frame(1.0 / 60);
            EXPECT_TRUE(missile) << "it exploded";
            engine.destroy(h);
            if (missile) engine.destroy(*missile);
            // Lets both removals go through before the next flight starts from the same place.
            engine.frame(1.0 / 60);
        }
    }
}

}  // namespace
}  // namespace sky::test
