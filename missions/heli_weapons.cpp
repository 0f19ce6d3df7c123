/*
 * Resolves each shot as an instant ray whose effect arrives late. FireBullet and FireMissile check
 * their cooldown, find a pivot, play its effects, cast a ray and hand a hit to a flight routine,
 * which waits before it shows the puff and pushes the body. update() runs both cooldowns down, and
 * awake() stores the parent whose forward axis directs the push.
 */
#include "missions/heli_weapons.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/random.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(HeliWeapons)

void HeliWeapons::declare(TypeBuilder<HeliWeapons>& t) {
    SKY_FIELD(t, WeaponsPivot);
    SKY_FIELD(t, ImpactPuff);
    SKY_FIELD(t, Rockets);
    SKY_FIELD(t, Bullets);
    SKY_FIELD(t, RocketReloadTime);
    SKY_FIELD(t, _curRocketReload);
    SKY_FIELD(t, BulletReloadTime);
    SKY_FIELD(t, _curBulletReload);
    SKY_FIELD(t, _rightRocketSide);
    SKY_FIELD(t, _heli);
    SKY_METHOD(t, FireBullet);
    SKY_METHOD(t, FireMissile);
}

void HeliWeapons::awake() { _heli = game_object().parent(); }

void HeliWeapons::update() {
    const float dt = engine().time().delta_time();
    // A timer may end a little below zero; the fire methods test for above 0, so that still reads
    // as ready.
    if (_curBulletReload > 0) _curBulletReload -= dt;
    if (_curRocketReload > 0) _curRocketReload -= dt;
}

// An index past the list and an empty reference both give null, and the caller then drops the shot
// before spending reload or count. One flag serves every index, so only the first pivot found
// missing is logged.
GameObject* HeliWeapons::pivot(std::size_t index) {
    GameObject* p = index < WeaponsPivot.size() ? WeaponsPivot[index].get() : nullptr;
    if (!p && !told_missing_) {
        told_missing_ = true;
        Log::error("HeliWeapons on '" + game_object().path() + "': no weapon pivot " + std::to_string(index));
    }
    return p;
}

void HeliWeapons::fire_effects(GameObject& p, float min_pitch, float max_pitch) {
    if (auto* sound = p.get_component<AudioSource>()) {
        sound->set_pitch(engine().random().range(min_pitch, max_pitch));
        sound->play();
    }
    if (auto* flash = p.get_component<ParticleSystem>()) flash->emit(1);
    if (GameObject* tracer = p.find_child("Tracer"))
        if (auto* streak = tracer->get_component<ParticleSystem>()) streak->emit(1);
}

void HeliWeapons::show_impact(const Vec3& point) {
    if (ImpactPuff) engine().instantiate(*ImpactPuff, point, quat_identity());
}

Vec3 HeliWeapons::heading() const { return _heli ? _heli->transform().forward() : transform().forward(); }

void HeliWeapons::FireBullet() {
    if (_curBulletReload > 0) return;
    GameObject* g = pivot(gun);
    if (!g) return;
    const Vec3 origin = g->transform().position();
    // What is hit is settled now: at 100 m the effect follows after 100 * 0.012 = 1.2 s. A miss
    // starts no routine but still costs the reload and a bullet.
    if (auto hit = physics_world(engine()).raycast(origin, g->transform().forward()))
        start_routine(bullet_flight(hit->rigidbody, hit->point, hit->distance * bullet_seconds_per_metre));
    fire_effects(*g, 0.8f, 1.2f);
    _curBulletReload = BulletReloadTime;
    Bullets -= 1;
}

void HeliWeapons::FireMissile() {
    if (_curRocketReload > 0) return;
    GameObject* launcher = pivot(_rightRocketSide ? right_launcher : left_launcher);
    if (!launcher) return;
    fire_effects(*launcher, 0.9f, 1.1f);
    // Flips on a miss too, so the launchers take turns shot by shot.
    _rightRocketSide = !_rightRocketSide;
    const Vec3 origin = launcher->transform().position();
    if (auto hit = physics_world(engine()).raycast(origin, launcher->transform().forward()))
        start_routine(rocket_flight(hit->rigidbody, hit->point, hit->distance * rocket_seconds_per_metre));
    _curRocketReload = RocketReloadTime;
    Rockets -= 1;
}

// Each flight is its own routine, so later shots never cut one short.
RoutineTask HeliWeapons::bullet_flight(Ref<Rigidbody> target, Vec3 point, float delay) {
    co_await WaitSeconds{delay};
    show_impact(point);
    // The reference is tested after the wait, not at the shot. The heading is also read now, so a
    // turn made during the flight changes the push.
    if (target) target->add_force(heading() * bullet_force);
}

RoutineTask HeliWeapons::rocket_flight(Ref<Rigidbody> target, Vec3 point, float delay) {
    co_await WaitSeconds{delay};
    show_impact(point);
    // A body hit directly can be pushed twice: here, then by the blast below.
    if (target) target->add_force(heading() * rocket_force);
    // The blast reaches every collider within its radius, cargo and hooks on "Ignore Raycast" too.
    for (Collider* c : physics_world(engine()).overlap_sphere(point, blast_radius, ~0u))
        if (auto* body = c->game_object().get_component<Rigidbody>())
            body->add_explosion_force(blast_force, point, blast_radius, blast_lift);
}

}  // namespace sky::missions
