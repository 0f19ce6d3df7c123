#include "missions/missile_shoot.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "hub/game_hub.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(MissileShoot)

void MissileShoot::declare(TypeBuilder<MissileShoot>& t) {
    SKY_FIELD(t, Explosion);
    SKY_METHOD(t, On);
}

void MissileShoot::start() { invoke("On", launch_delay); }

void MissileShoot::On() {
    auto* body = game_object().get_component<Rigidbody>();
    if (!body) {
        Log::error("MissileShoot on '" + game_object().path() + "': no Rigidbody to launch");
        return;
    }
    body->set_velocity(transform().forward() * speed);
}

void MissileShoot::on_collision_enter(const Collision& collision) {
    // The missile lives on until the end of the frame, and it may touch several colliders at
    // once: only the first contact counts.
    if (exploded_) return;
    exploded_ = true;
    Vec3 impact = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    if (Explosion) engine().instantiate(*Explosion, impact + Vec3{0, explosion_height, 0}, quat_identity());
    if (collision.game_object().compare_tag("AICopter") && hub::GameHub::current) {
        // A hit on the enemy sounds apart from the blast, so a player knows it counted.
        hub::GameHub::current->SmallHit_sound();
        hub::GameHub::current->HealthDamageProcess(damage);
    }
    engine().destroy(game_object());
}

}  // namespace sky::missions
