// The helicopter's own gun and rocket launchers: reload times, alternating launchers, the push
// on what a shot hits once the bullet or rocket gets there, a rocket's blast, and the HUD
// buttons that follow the spawned helicopter's weapons.
#include <gtest/gtest.h>

#include "engine/core/layers.h"

#include "engine/particles/particle_system.h"
#include "engine/ui/button.h"
#include "missions/heli_weapons.h"
#include "tests/game/game_fixture.h"

namespace sky::test {
namespace {

using missions::HeliWeapons;

// A helicopter facing +Z with its weapons child; the gun sounds "Beep", the right launcher
// "Mcom" and the left one "Mfail".
struct Armament {
    GameObject* heli = nullptr;
    HeliWeapons* weapons = nullptr;
};

Armament arm(Engine& engine, GameObject* heli) {
    GameObject& w = engine.create_object("Weapons", heli);
    auto& hw = w.add_component<HeliWeapons>();
    const std::pair<const char*, Vec3> pivots[] = {{"Beep", {0, -1, 3}}, {"Mcom", {2, -0.5f, 0}}, {"Mfail", {-2, -0.5f, 0}}};
    for (const auto& [clip, at] : pivots) {
        GameObject& p = engine.create_object(clip, &w);
        p.transform().set_local_position(at);
        auto& sound = p.add_component<AudioSource>();
        sound.set_clip(clip);
        sound.set_play_on_awake(false);
        auto& flash = p.add_component<ParticleSystem>();
        flash.play_on_awake = false;
        flash.rate_over_time = 0;
        flash.start_lifetime = 100;  // every flash stays countable
        hw.WeaponsPivot.push_back(&p);
    }
    return {heli, &hw};
}

class Weapons : public GameFixture {
protected:
    Weapons() {
        begin();
        GameObject& heli = engine.create_object("Heli");
        heli.transform().set_position({0, 50, 0});
        a = arm(engine, &heli);
        step();
    }
    HeliWeapons& hw() { return *a.weapons; }
    GameObject& pivot(std::size_t i) { return *hw().WeaponsPivot[i]; }
    int flashes(std::size_t i) { return pivot(i).get_component<ParticleSystem>()->particle_count(); }
    std::vector<SoundRecord> plays() {
        std::vector<SoundRecord> out;
        for (const auto& r : AudioSystem::of(engine).recorded())
            if (!r.one_shot) out.push_back(r);
        return out;
    }
    Rigidbody& crate(const Vec3& at) {
        GameObject& c = engine.create_object("Crate");
        c.transform().set_position(at);
        c.add_component<BoxCollider>();
        auto& body = c.add_component<Rigidbody>();
        body.set_use_gravity(false);
        return body;
    }

    Armament a;
};

TEST_F(Weapons, TheGunFiresAtMostOncePerReloadAndFlashesAndSoundsWithNothingToHit) {
    hw().BulletReloadTime = 0.5f;
    AudioSystem::of(engine).clear_recorded();
    for (int frame = 0; frame < 120; ++frame) {
        hw().FireBullet();
        step();
    }
    auto shots = plays();
    ASSERT_GE(shots.size(), 4u);
    EXPECT_LE(shots.size(), 4u);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i].clip, "Beep");
        if (i > 0) {
            EXPECT_GE(shots[i].time - shots[i - 1].time, 0.5 - 1e-6);
        }
    }
    EXPECT_EQ(flashes(HeliWeapons::gun), 4);
    EXPECT_EQ(hw().Bullets, -4);
    float pitch = pivot(HeliWeapons::gun).get_component<AudioSource>()->pitch();
    EXPECT_GE(pitch, 0.8f);
    EXPECT_LE(pitch, 1.2f);
}

TEST_F(Weapons, RocketsAlternateLaunchersStartingOnTheLeftAndWaitForTheReload) {
    AudioSystem::of(engine).clear_recorded();
    for (int i = 0; i < 3; ++i) hw().FireMissile();
    auto shots = plays();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].clip, "Mfail");
    EXPECT_EQ(shots[1].clip, "Mcom");
    EXPECT_EQ(shots[2].clip, "Mfail");
    EXPECT_EQ(flashes(HeliWeapons::left_launcher), 2);
    EXPECT_EQ(flashes(HeliWeapons::right_launcher), 1);
    EXPECT_EQ(hw().Rockets, -3);

    hw().RocketReloadTime = 1;
    hw().FireMissile();  // the right one, then nothing until a second has passed
    seconds(0.9);
    hw().FireMissile();
    EXPECT_EQ(plays().size(), 4u);
    seconds(0.2);
    hw().FireMissile();
    ASSERT_EQ(plays().size(), 5u);
    EXPECT_EQ(plays().back().clip, "Mfail");
    float pitch = pivot(HeliWeapons::right_launcher).get_component<AudioSource>()->pitch();
    EXPECT_GE(pitch, 0.9f);
    EXPECT_LE(pitch, 1.1f);
}

TEST_F(Weapons, BulletsPushWhatTheyHitAlongTheHelicoptersHeadingOnceEachFlightIsOver) {
    // The weapons aim to the right while the helicopter faces +Z: the push follows the heading.
    hw().transform().set_local_rotation(quat_from_euler({0, 90, 0}));
    const Vec3 gun = pivot(HeliWeapons::gun).transform().position();
    Rigidbody& far = crate(gun + Vec3(100.5f, 0, 0));  // face 100 m away: 1.2 s of flight
    hw().FireBullet();
    step();
    Rigidbody& near = crate(gun + Vec3(20.5f, 0, 0));  // a later shot, 0.24 s of flight
    hw().FireBullet();
    seconds(0.2);
    EXPECT_NEAR(glm::length(near.velocity()), 0, 1e-5);
    seconds(0.1);
    // 300 N for one 0.02 s step on 1 kg.
    EXPECT_NEAR(glm::distance(near.velocity(), Vec3(0, 0, 6)), 0, 1e-3);
    EXPECT_NEAR(glm::length(far.velocity()), 0, 1e-5);
    seconds(0.95);
    EXPECT_NEAR(glm::distance(far.velocity(), Vec3(0, 0, 6)), 0, 1e-3);
}

TEST_F(Weapons, AShotLandsWithAPuffWhereItHit) {
    hw().ImpactPuff = &engine.create_object("Puff", nullptr, false);
    const Vec3 gun = pivot(HeliWeapons::gun).transform().position();
    crate(gun + Vec3(0, 0, 20.5f));  // its face 20 m ahead: 0.24 s of flight
    hw().FireBullet();
    seconds(0.2);
    EXPECT_EQ(engine.find("/Puff(Clone)"), nullptr) << "not before the bullet gets there";
    seconds(0.1);
    GameObject* puff = engine.find("/Puff(Clone)");
    ASSERT_NE(puff, nullptr);
    EXPECT_NEAR(glm::distance(puff->transform().position(), gun + Vec3(0, 0, 20)), 0, 0.05);
}

TEST_F(Weapons, ARocketsBlastThrowsBodiesWithinTenMetresEvenWhenTheRayHitAWall) {
    GameObject& wall = engine.create_object("Wall");
    wall.transform().set_position({0, 50, 40});
    wall.add_component<BoxCollider>().set_size({60, 30, 1});
    const Vec3 left = pivot(HeliWeapons::left_launcher).transform().position();
    const Vec3 impact{left.x, left.y, 39.5f};
    Rigidbody& close = crate(impact + Vec3(4, 0, -3));  // 5 m away
    Rigidbody& beyond = crate(impact + Vec3(9, 0, -8));  // 12 m away
    // Cargo and the hook live on "Ignore Raycast": the blast reaches them all the same.
    Rigidbody& cargo = crate(impact + Vec3(-4, 0, -3));
    cargo.game_object().set_layer(Layers::ignore_raycast);
    hw().FireMissile();
    seconds(0.6);  // 39 m of flight take 0.7 s
    EXPECT_NEAR(glm::length(close.velocity()), 0, 1e-5);
    seconds(0.3);
    // Half strength at half the radius, away from a centre 3 m below the impact: 150 N on 1 kg
    // for one step.
    Vec3 v = close.velocity();
    EXPECT_NEAR(glm::length(v), 3, 0.05);
    EXPECT_NEAR(glm::dot(glm::normalize(v), glm::normalize(Vec3(4, 3, -3))), 1, 1e-3);
    EXPECT_NEAR(glm::length(beyond.velocity()), 0, 1e-5);
    EXPECT_NEAR(glm::length(cargo.velocity()), 3, 0.05);
}

// The HUD's weapon buttons follow the helicopter that was spawned last.
class WeaponButtons : public GameFixture {
protected:
    WeaponButtons() {
        for (const char* name : {"GunBtn", "RocketBtn"}) {
            GameObject& b = engine.create_object(name, ch->GamePlay.get(), false);
            buttons.push_back(&b.add_component<Button>());
        }
        // Template 0 is armed, template 1 is not.
        arm(engine, ch->Player_to_creat[0].get());
    }
    void spawn(int which) {
        engine.store().set_int("PlayerNo", which);
        ch->Play();
        step(200);
    }
    void click(Button& b) {
        b.pointer_down(7, {});
        b.pointer_up(7, {}, true);
    }
    std::vector<Button*> buttons;
};

TEST_F(WeaponButtons, FireTheSpawnedHelicoptersWeaponsAndHideWhenItHasNone) {
    begin();
    spawn(0);
    Ref<HeliWeapons> weapons = ch->Player->get_component_in_children<HeliWeapons>();
    ASSERT_TRUE(weapons);
    ASSERT_TRUE(buttons[0]->is_active_and_enabled());
    ASSERT_TRUE(buttons[1]->is_active_and_enabled());
    click(*buttons[0]);
    click(*buttons[1]);
    EXPECT_EQ(weapons->Bullets, -1);
    EXPECT_EQ(weapons->Rockets, -1);
    EXPECT_EQ(weapons->_heli, ch->Player);

    spawn(1);
    EXPECT_FALSE(buttons[0]->game_object().active_self());
    EXPECT_FALSE(buttons[1]->game_object().active_self());

    spawn(0);
    auto* again = ch->Player->get_component_in_children<HeliWeapons>();
    ASSERT_TRUE(again);
    EXPECT_FALSE(weapons) << "the first copy is gone";
    click(*buttons[0]);
    EXPECT_EQ(again->Bullets, -1);
}

}  // namespace
}  // namespace sky::test
