#include "game/dummy_helicopter_rotator.h"

#include "engine/core/game_object.h"

namespace sky::game {

SKY_REGISTER_COMPONENT(DummyHelicopterRotator)

void DummyHelicopterRotator::declare(TypeBuilder<DummyHelicopterRotator>& t) {
    t.field("MainRotor", &DummyHelicopterRotator::MainRotor);
    t.field("BackRotor", &DummyHelicopterRotator::BackRotor);
    t.field("X", &DummyHelicopterRotator::X);
    t.field("Y", &DummyHelicopterRotator::Y);
    t.field("Z", &DummyHelicopterRotator::Z);
}

void DummyHelicopterRotator::update() {
    const Vec3 step(static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z));
    if (MainRotor) MainRotor->transform().rotate(step);
    if (BackRotor) BackRotor->transform().rotate(step);
}

}  // namespace sky::game
