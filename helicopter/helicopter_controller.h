#pragma once
// The flight component on the root of every flyable helicopter template. It listens to the game
// controller's per-step command array (the controller as hub/game_hub.h shows it), keeps the
// engine force that drives the rotors and the engine sound, and owns its crash debris.
#include <string>

#include "engine/reflect/type_builder.h"
#include "hub/game_hub.h"

namespace sky {
class AudioSource;
class ParticleSystem;
class Rigidbody;
}  // namespace sky

namespace sky::helicopter {

using hub::PressedKeyCode;
using hub::PressedKeys;

class HeliRotorController;

class HelicopterController : public Component {
    SKY_COMPONENT(HelicopterController)
public:
    ~HelicopterController() override;

    Ref<AudioSource> HelicopterSound;
    Ref<GameObject> RagDoll;      // crash debris template
    Ref<GameObject> Rope;         // where the rope hangs from
    Ref<GameObject> Water;        // water-spray rig; its first child carries the spray
    Ref<GameObject> Blinker;      // warning lights
    Ref<GameObject> MissileSpot;  // launch point of the missiles
    Ref<HeliRotorController> MainRotorController;
    Ref<HeliRotorController> SubRotorController;
    Ref<GameObject> DirtParticle;
    float TurnForce = 3;
    float ForwardForce = 10;
    float ForwardTiltForce = 20;
    float TurnTiltForce = 30;
    float EffectiveHeight = 100;
    float turnTiltForcePercent = 1.5f;
    float turnForcePercent = 1.3f;
    float MaxEngineForce = 2000;
    Ref<hub::GameHub> ControlPanel;  // the game controller
    Ref<Rigidbody> HelicopterModel;
    Vec3 _lastPos{0, 0, 0};
    float _engineForce = 0;
    bool onceForMassign = false;
    Ref<ParticleSystem> ps;  // the water-spray emitter
    Vec2 hMove{0, 0};
    Vec2 hTilt{0, 0};
    float hTurn = 0;
    bool IsOnGround = true;
    bool OutOfBoundry = false;
    bool once = false;
    std::string missionNo;
    Ref<GameObject> createdRagdoll;
    float _forceToTakeOff = 0;
    bool _takeOff = false;
    bool EnableControls = true;

    // The engine force; setting it also sets the rotor speeds and the engine sound's pitch.
    float EngineForce() const { return _engineForce; }
    void EngineForce(float value);

    void OnKeyPressed(PressedKeys commands);
    // Controls off and engine at 0.
    void KillEngine();
    // The crash: debris thrown, the helicopter hidden, the respawn prompt shown.
    void Explosion();
    // Removes the crash debris, if any, and gives the controls back.
    void DestroyRagDoll();
    // Scheduled by name after a start marker, an end point and a crash.
    void ActiveM_assign();
    void MissionComplete();
    void MissionFailed();
    // The water spray's emitter on and off.
    void StartWater();
    void StopWater();

    void start() override;
    void fixed_update() override;
    void on_destroy() override;
    void on_collision_enter(const Collision& collision) override;
    void on_collision_exit(const Collision& collision) override;
    // A hidden helicopter's contacts end without exits; shown again, it meets the ground anew.
    void on_disable() override;
    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;
    static void declare(TypeBuilder<HelicopterController>& t);

private:
    int ground_contacts_ = 0;  // "Ground" collider pairs touching now
    void leave_controller();
    void sideways_force();
    void yaw_and_forward_drive(float dt, float mass);
    void attitude(float dt);
    void engine_and_vertical_forces(float dt, float mass);
};

}  // namespace sky::helicopter
