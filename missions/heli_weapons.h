#pragma once
// The gun and the two rocket launchers a helicopter can carry, on a child of the helicopter.
// Each weapon pivot carries an audio source and a particle system (the muzzle flash) and aims
// along its own forward axis. A shot is a ray: whatever it hits is pushed along the
// helicopter's heading once the bullet or rocket has had time to get there, and a rocket's
// blast also throws every body near the point of impact. The counts only count: they go below
// zero and never stop a shot.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"
#include "engine/time/routine.h"

namespace sky {
class Rigidbody;
}

namespace sky::missions {

class HeliWeapons : public Component {
    SKY_COMPONENT(HeliWeapons)
public:
    // Weapon pivots by index.
    static constexpr std::size_t gun = 0, right_launcher = 1, left_launcher = 2;
    // Seconds of flight per metre to the point hit.
    static constexpr float bullet_seconds_per_metre = 0.012f, rocket_seconds_per_metre = 0.018f;
    // Newtons along the helicopter's heading on the body hit.
    static constexpr float bullet_force = 300, rocket_force = 600;
    static constexpr float blast_force = 300, blast_radius = 10, blast_lift = 3;

    std::vector<Ref<GameObject>> WeaponsPivot;  // gun, right launcher, left launcher
    Ref<GameObject> ImpactPuff;                 // template shown where a shot lands
    int Rockets = 0;
    int Bullets = 0;
    float RocketReloadTime = 0;
    float _curRocketReload = 0;
    float BulletReloadTime = 0;
    float _curBulletReload = 0;
    bool _rightRocketSide = false;  // the next rocket leaves from the right
    Ref<GameObject> _heli;          // the helicopter: this object's parent

    void awake() override;
    void update() override;

    void FireBullet();
    void FireMissile();

    static void declare(TypeBuilder<HeliWeapons>& t);

private:
    GameObject* pivot(std::size_t index);
    // Sound at a random pitch and one particle of flash.
    void fire_effects(GameObject& pivot, float min_pitch, float max_pitch);
    void show_impact(const Vec3& point);
    Vec3 heading() const;
    RoutineTask bullet_flight(Ref<Rigidbody> target, Vec3 point, float delay);
    RoutineTask rocket_flight(Ref<Rigidbody> target, Vec3 point, float delay);

    bool told_missing_ = false;
};

}  // namespace sky::missions
