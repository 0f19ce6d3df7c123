#include "helicopter/helicopter_controller.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/rigidbody.h"
#include "game/canvas_handler.h"
#include "helicopter/heli_rotor_controller.h"

namespace sky::game {

SKY_REGISTER_COMPONENT(HelicopterController)

void HelicopterController::declare(TypeBuilder<HelicopterController>& t) {
    t.field("HelicopterSound", &HelicopterController::HelicopterSound);
    t.field("RagDoll", &HelicopterController::RagDoll);
    t.field("Rope", &HelicopterController::Rope);
    t.field("Water", &HelicopterController::Water);
    t.field("Blinker", &HelicopterController::Blinker);
    t.field("MissileSpot", &HelicopterController::MissileSpot);
    t.field("MainRotorController", &HelicopterController::MainRotorController);
    t.field("SubRotorController", &HelicopterController::SubRotorController);
    t.field("DirtParticle", &HelicopterController::DirtParticle);
    t.field("TurnForce", &HelicopterController::TurnForce);
    t.field("ForwardForce", &HelicopterController::ForwardForce);
    t.field("ForwardTiltForce", &HelicopterController::ForwardTiltForce);
    t.field("TurnTiltForce", &HelicopterController::TurnTiltForce);
    t.field("EffectiveHeight", &HelicopterController::EffectiveHeight);
    t.field("turnTiltForcePercent", &HelicopterController::turnTiltForcePercent);
    t.field("turnForcePercent", &HelicopterController::turnForcePercent);
    t.field("MaxEngineForce", &HelicopterController::MaxEngineForce);
    t.field("ControlPanel", &HelicopterController::ControlPanel);
    t.field("HelicopterModel", &HelicopterController::HelicopterModel);
    t.field("_lastPos", &HelicopterController::_lastPos);
    t.field("_engineForce", &HelicopterController::_engineForce);
    t.field("onceForMassign", &HelicopterController::onceForMassign);
    t.field("ps", &HelicopterController::ps);
    t.field("hMove", &HelicopterController::hMove);
    t.field("hTilt", &HelicopterController::hTilt);
    t.field("hTurn", &HelicopterController::hTurn);
    t.field("IsOnGround", &HelicopterController::IsOnGround);
    t.field("OutOfBoundry", &HelicopterController::OutOfBoundry);
    t.field("once", &HelicopterController::once);
    t.field("missionNo", &HelicopterController::missionNo);
    t.field("createdRagdoll", &HelicopterController::createdRagdoll);
    t.field("_forceToTakeOff", &HelicopterController::_forceToTakeOff);
    t.field("_takeOff", &HelicopterController::_takeOff);
    t.field("EnableControls", &HelicopterController::EnableControls);
    t.method("DestroyRagDoll", &HelicopterController::DestroyRagDoll);
}

HelicopterController::~HelicopterController() { leave_controller(); }

void HelicopterController::EngineForce(float value) {
    if (MainRotorController) MainRotorController->RotarSpeed(value);
    if (SubRotorController) SubRotorController->RotarSpeed(value / 10);
    if (HelicopterSound) HelicopterSound->set_pitch(std::clamp(value / 100, 0.0f, 1.2f));
    _engineForce = value;
}

void HelicopterController::start() {
    ControlPanel.reset(canvas_handler::instance);
    if (ControlPanel)
        ControlPanel->KeyPressed.subscribe([this](PressedKeys commands) { OnKeyPressed(commands); }, this);
    HelicopterModel.reset(game_object().get_component<Rigidbody>());
    ps.reset(Water && Water->child_count() > 0 ? Water->child(0)->get_component<ParticleSystem>() : nullptr);
    OutOfBoundry = false;
}

// The flight model reads the commands and applies its forces here.
void HelicopterController::OnKeyPressed(PressedKeys) {}

// The flight model applies its forces and torques here.
void HelicopterController::fixed_update() {}

void HelicopterController::DestroyRagDoll() {
    if (!createdRagdoll) return;
    EnableControls = true;
    once = false;
    // Out of the physics world at once, so a helicopter spawned this frame never meets it.
    createdRagdoll->set_active(false);
    engine().destroy(*createdRagdoll);
    createdRagdoll.reset();
}

void HelicopterController::on_destroy() { leave_controller(); }

void HelicopterController::leave_controller() {
    if (ControlPanel) ControlPanel->KeyPressed.unsubscribe_owner(this);
    ControlPanel.reset();
}

}  // namespace sky::game
