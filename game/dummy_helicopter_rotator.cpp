/*
 * Applies one shared X, Y, Z step to both rotors on every update, so they turn alike; a rotor that
 * is not assigned is skipped and the other still turns.
 */
#include "game/dummy_helicopter_rotator.h"

#include "engine/core/game_object.h"

namespace sky::game {

SKY_REGISTER_COMPONENT(DummyHelicopterRotator)

void DummyHelicopterRotator::declare(TypeBuilder<DummyHelicopterRotator>& t) {
    SKY_FIELD(t, MainRotor);
    SKY_FIELD(t, BackRotor);
    SKY_FIELD(t, X);
    SKY_FIELD(t, Y);
    SKY_FIELD(t, Z);
}

void DummyHelicopterRotator::update() {
    const Vec3 step(static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z));
    if (MainRotor) MainRotor->transform().rotate(step);
    if (BackRotor) BackRotor->transform().rotate(step);
}

}  // namespace sky::game
