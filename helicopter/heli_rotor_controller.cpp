/*
 * Spins a rotor by adding up an angle every frame and rebuilding the local rotation from the
 * starting pose with one axis replaced. The speed arrives through RotarSpeed, while start takes
 * the pose and finds the HelicopterController that tells whether the helicopter is on the ground.
 * The particle methods act only on a rotor marked MainRotor.
 */
#include "helicopter/heli_rotor_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "helicopter/helicopter_controller.h"

namespace sky::helicopter {

SKY_REGISTER_COMPONENT(HeliRotorController)

void HeliRotorController::declare(TypeBuilder<HeliRotorController>& t) {
    SKY_FIELD(t, RotateAxis);
    SKY_FIELD(t, _rotarSpeed);
    SKY_FIELD(t, BlurBlades);
    SKY_FIELD(t, MainBlades);
    SKY_FIELD(t, HitParticles);
    SKY_FIELD(t, MainRotor);
    SKY_FIELD(t, HC);
    SKY_FIELD(t, rotateDegree);
    SKY_FIELD(t, OriginalRotate);
    SKY_METHOD(t, MainBladesShow);
    SKY_METHOD(t, BlurBladesShow);
    SKY_METHOD(t, Hit);
    SKY_METHOD(t, HitOff);
}

void HeliRotorController::start() {
    // The controller is looked up on the root object only; without one there, the rotor spins at
    // full speed on the ground too.
    HC.reset(game_object().root().get_component<HelicopterController>());
    OriginalRotate = transform().local_euler_angles();
    HitOff();
}

// Presentation only: runs per rendered frame on the frame time.
void HeliRotorController::update() {
    float step = _rotarSpeed * engine().time().delta_time();
    if (HC && HC->IsOnGround) step = step / 2.5f;
    // At 3000 degrees per second and a 0.02 s frame the step is 60, or 24 on the ground; 355 + 60
    // wraps to 55.
    rotateDegree = std::fmod(rotateDegree + step, 360.0f);
    Vec3 euler;
    switch (RotateAxis) {
    case Axis::Y: euler = Vec3(OriginalRotate.x, rotateDegree, OriginalRotate.z); break;
    // Four times the angle still wraps without a jump, as 4 * 360 is a whole number of turns.
    case Axis::Z: euler = Vec3(OriginalRotate.x, OriginalRotate.y, rotateDegree * 4); break;
    default: euler = Vec3(rotateDegree, OriginalRotate.y, OriginalRotate.z); break;
    }
    transform().set_local_rotation(quat_from_euler(euler));
}

void HeliRotorController::on_disable() {
    // Keeps a disabled main rotor from being left with its blurred blades showing.
    if (MainRotor) MainBladesShow();
}

void HeliRotorController::Hit() {
    if (!MainRotor || !HitParticles) return;
    if (auto* particles = HitParticles->get_component<ParticleSystem>()) particles->play();
}

void HeliRotorController::HitOff() {
    if (!MainRotor || !HitParticles) return;
    if (auto* particles = HitParticles->get_component<ParticleSystem>()) particles->stop();
}

void HeliRotorController::HitPosition(const Vec3& world_point) {
    if (MainRotor && HitParticles) HitParticles->transform().set_position(world_point);
}

void HeliRotorController::RotarSpeed(float value) { _rotarSpeed = std::clamp(value, 0.0f, 3000.0f); }

void HeliRotorController::MainBladesShow() {
    if (MainBlades) MainBlades->set_active(true);
    if (BlurBlades) BlurBlades->set_active(false);
}

void HeliRotorController::BlurBladesShow() {
    if (MainBlades) MainBlades->set_active(false);
    if (BlurBlades) BlurBlades->set_active(true);
}

}  // namespace sky::helicopter
