#include "helicopter/heli_rotor_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "helicopter/helicopter_controller.h"

namespace sky::game {

SKY_REGISTER_COMPONENT(HeliRotorController)

void HeliRotorController::declare(TypeBuilder<HeliRotorController>& t) {
    t.field("RotateAxis", &HeliRotorController::RotateAxis);
    t.field("_rotarSpeed", &HeliRotorController::_rotarSpeed);
    t.field("BlurBlades", &HeliRotorController::BlurBlades);
    t.field("MainBlades", &HeliRotorController::MainBlades);
    t.field("HitParticles", &HeliRotorController::HitParticles);
    t.field("MainRotor", &HeliRotorController::MainRotor);
    t.field("HC", &HeliRotorController::HC);
    t.field("rotateDegree", &HeliRotorController::rotateDegree);
    t.field("OriginalRotate", &HeliRotorController::OriginalRotate);
    t.method("MainBladesShow", &HeliRotorController::MainBladesShow);
    t.method("BlurBladesShow", &HeliRotorController::BlurBladesShow);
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

}  // namespace sky::game
