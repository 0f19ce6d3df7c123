/*
 * Emits one batch of `count` particles from the ParticleSystem on the same object, straight from
 * start() or later through a call that names burst() as a string, so that name must match the
 * method.
 */
#include "platform/particle_burst.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/particles/particle_system.h"

namespace sky::platform {

SKY_REGISTER_COMPONENT(ParticleBurst)

void ParticleBurst::declare(TypeBuilder<ParticleBurst>& t) {
    SKY_FIELD(t, count);
    SKY_FIELD(t, delay);
    SKY_METHOD(t, burst);
}

void ParticleBurst::start() {
    if (delay > 0) invoke("burst", delay);
    else burst();
}

void ParticleBurst::burst() {
    auto* particles = game_object().get_component<ParticleSystem>();
    if (!particles) {
        Log::error("ParticleBurst on '" + game_object().path() + "': no ParticleSystem on its object");
        return;
    }
    // A zero or negative count emits nothing.
    if (count > 0) particles->emit(count);
}

}  // namespace sky::platform
