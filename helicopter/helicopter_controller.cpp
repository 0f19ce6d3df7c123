/*
 * Turns the pilot's input into rotor speed, forces and attitude, and turns what the helicopter
 * touches into landings, crashes and mission events. The hub's KeyPressed event moves the stick
 * state hMove and the engine force; each fixed step then reads both to push, yaw and tilt the
 * body. Changes to the engine force go through the EngineForce setter, so the rotors and the sound
 * stay in step with it. Trigger volumes are told apart by tag, and their slower outcomes are
 * scheduled by method name two seconds ahead. EnableControls gates the forces of the fixed step,
 * and once keeps one crash from starting another.
 */
#include "helicopter/helicopter_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/input/axes.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/services/random.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/rigidbody.h"
#include "helicopter/heli_rotor_controller.h"
#include "hub/mission_table.h"
#include "hub/showing.h"

namespace sky::helicopter {

using hub::GameHub;
using hub::set_showing;

SKY_REGISTER_COMPONENT(HelicopterController)

void HelicopterController::declare(TypeBuilder<HelicopterController>& t) {
    SKY_FIELD(t, HelicopterSound);
    SKY_FIELD(t, RagDoll);
    SKY_FIELD(t, Rope);
    SKY_FIELD(t, Water);
    SKY_FIELD(t, Blinker);
    SKY_FIELD(t, MissileSpot);
    SKY_FIELD(t, MainRotorController);
    SKY_FIELD(t, SubRotorController);
    SKY_FIELD(t, DirtParticle);
    SKY_FIELD(t, TurnForce);
    SKY_FIELD(t, ForwardForce);
    SKY_FIELD(t, ForwardTiltForce);
    SKY_FIELD(t, TurnTiltForce);
    SKY_FIELD(t, EffectiveHeight);
    SKY_FIELD(t, turnTiltForcePercent);
    SKY_FIELD(t, turnForcePercent);
    SKY_FIELD(t, MaxEngineForce);
    SKY_FIELD(t, ControlPanel);
    SKY_FIELD(t, HelicopterModel);
    SKY_FIELD(t, _lastPos);
    SKY_FIELD(t, _engineForce);
    SKY_FIELD(t, onceForMassign);
    SKY_FIELD(t, ps);
    SKY_FIELD(t, hMove);
    SKY_FIELD(t, hTilt);
    SKY_FIELD(t, hTurn);
    SKY_FIELD(t, IsOnGround);
    SKY_FIELD(t, OutOfBoundry);
    SKY_FIELD(t, once);
    SKY_FIELD(t, missionNo);
    SKY_FIELD(t, createdRagdoll);
    SKY_FIELD(t, _forceToTakeOff);
    SKY_FIELD(t, _takeOff);
    SKY_FIELD(t, EnableControls);
    // The invoke calls below name ActiveM_assign, MissionComplete and MissionFailed as strings, so
    // renaming one of them means changing its entry here and its invoke call together.
    SKY_METHOD(t, KillEngine);
    SKY_METHOD(t, Explosion);
    SKY_METHOD(t, DestroyRagDoll);
    SKY_METHOD(t, ActiveM_assign);
    SKY_METHOD(t, MissionComplete);
    SKY_METHOD(t, MissionFailed);
    SKY_METHOD(t, StartWater);
    SKY_METHOD(t, StopWater);
}

namespace {

// t clamped to 0..1 first.
float lerp01(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Recentring without a dead band: one step toward 0, whatever the distance.
float recentre_delta(float value, float dt) {
    if (value > 0) return -dt;
    if (value < 0) return dt;
    return 0;
}

constexpr float spray_rate = 1000;

}  // namespace

// The subscribed handler captures this, so it must be gone before the object is. After on_destroy
// the reference is already empty and this second call does nothing.
HelicopterController::~HelicopterController() { leave_controller(); }

// Stores the value unclamped; the callers keep it in range. The sub rotor gets a tenth of the main
// rotor's speed. The sound's pitch is value / 100 held to 0..1.2, so 50 gives 0.5 and from 120
// upward the pitch no longer changes.
void HelicopterController::EngineForce(float value) {
    if (MainRotorController) MainRotorController->RotarSpeed(value);
    if (SubRotorController) SubRotorController->RotarSpeed(value / 10);
    if (HelicopterSound) HelicopterSound->set_pitch(std::clamp(value / 100, 0.0f, 1.2f));
    _engineForce = value;
}

void HelicopterController::start() {
    ControlPanel.reset(GameHub::current);
    // Passing this as the owner is what lets leave_controller drop the handler again. Without a
    // hub the helicopter gets no key commands, but fixed_update still reads the axes.
    if (ControlPanel)
        ControlPanel->KeyPressed.subscribe([this](PressedKeys commands) { OnKeyPressed(commands); }, this);
    HelicopterModel.reset(game_object().get_component<Rigidbody>());
    // ps stays null when the rig or its first child is missing, and StartWater and StopWater then
    // do nothing.
    ps.reset(Water && Water->child_count() > 0 ? Water->child(0)->get_component<ParticleSystem>() : nullptr);
    OutOfBoundry = false;
}

// Runs also with the controls off: the stick state and the engine force keep following the keys.
void HelicopterController::OnKeyPressed(PressedKeys commands) {
    const float dt = engine().time().fixed_delta_time();
    // Both axes start out recentring. A held stick key replaces that step instead of adding to it,
    // so of two opposite commands in one array the later one wins.
    float dY = recentre_delta(hMove.y, dt);
    float dX = recentre_delta(hMove.x, dt);
    const float mass = HelicopterModel ? HelicopterModel->mass() : 0.0f;
    for (PressedKeyCode c : commands) {
        switch (c) {
        case PressedKeyCode::SpeedUpPressed: EngineForce(_engineForce + 0.1f); break;
        case PressedKeyCode::SpeedDownPressed:
            // The step down is larger than the step up, and a result below 0 is set back at once:
            // 0.05 becomes -0.07, then 0.
            EngineForce(_engineForce - 0.12f);
            if (_engineForce < 0) EngineForce(0);
            break;
        case PressedKeyCode::ForwardPressed:
            if (!IsOnGround) dY = dt;
            break;
        case PressedKeyCode::BackPressed:
            if (!IsOnGround) dY = -dt;
            break;
        case PressedKeyCode::LeftPressed:
            if (!IsOnGround) dX = -dt;
            break;
        case PressedKeyCode::RightPressed:
            if (!IsOnGround) dX = dt;
            break;
        case PressedKeyCode::TurnLeftPressed:
            // Turning weakens as the stick leaves the centre: with turnForcePercent at 1.3 the
            // torque is 1.3 * mass at rest and 0.3 * mass at full forward. hMove.y is still the
            // previous step's value here, as it is updated after the loop.
            if (!IsOnGround && HelicopterModel)
                HelicopterModel->add_relative_torque(Vec3(0, -(turnForcePercent - std::abs(hMove.y)) * mass, 0));
            break;
        case PressedKeyCode::TurnRightPressed:
            if (!IsOnGround && HelicopterModel)
                HelicopterModel->add_relative_torque(Vec3(0, (turnForcePercent - std::abs(hMove.y)) * mass, 0));
            break;
        default: break;
        }
    }
    // The stick moves by dt per step, so a held key takes one second from the centre to full
    // deflection, and letting go takes another second back.
    hMove.x = std::clamp(hMove.x + dX, -1.0f, 1.0f);
    hMove.y = std::clamp(hMove.y + dY, -1.0f, 1.0f);
}

// The order matters at the end: _lastPos is stored after the vertical forces, which compare the
// height with that of the step before. Above EffectiveHeight a downward push as large as the
// engine force offsets the climb's lift. While OutOfBoundry is set, ten times the engine force
// pushes the helicopter backward along its own axis.
void HelicopterController::fixed_update() {
    if (!HelicopterModel) return;
    const float dt = engine().time().fixed_delta_time();
    const float mass = HelicopterModel->mass();
    sideways_force();
    if (!EnableControls) return;
    yaw_and_forward_drive(dt, mass);
    attitude(dt);
    engine_and_vertical_forces(dt, mass);
    _lastPos = transform().position();
    if (transform().position().y > EffectiveHeight) HelicopterModel->add_force(Vec3(0, -_engineForce, 0));
    if (OutOfBoundry) HelicopterModel->add_force(-transform().forward() * _engineForce * 10.0f);
}

// Slides the helicopter without yawing it, although the hub's flags speak of turning. An axis
// counts only at exactly 1 or -1, so partial deflections do nothing, and right wins when both
// sides are held.
void HelicopterController::sideways_force() {
    if (!EnableControls) return;
    const float h = get_axis(engine(), "Horizontal");
    const bool right = ControlPanel && ControlPanel->RightTurnKey;
    const bool left = ControlPanel && ControlPanel->LeftTurnKey;
    if (h == 1.0f || right)
        HelicopterModel->add_force(transform().right() * _engineForce * 0.75f);
    else if (h == -1.0f || left)
        HelicopterModel->add_force(-transform().right() * _engineForce * 0.75f);
}

void HelicopterController::yaw_and_forward_drive(float dt, float mass) {
    // Forward flight blends in a reduced turn. With hMove.x at 1 and turnTiltForcePercent at 1.5,
    // hMove.y at 0 gives 1, and at 1 gives 0.5; a stick pulled back leaves the turn at hMove.x.
    const float turn = lerp01(hMove.x, hMove.x * (turnTiltForcePercent - std::abs(hMove.y)), std::max(0.0f, hMove.y));
    hTurn = lerp01(hTurn, turn * TurnForce, dt * TurnForce);
    // Torque and drive are scaled by mass, so helicopters of different weight respond alike.
    // Pulling back gives no reverse drive, since the force is cut off at 0.
    HelicopterModel->add_relative_torque(Vec3(0, hTurn * mass, 0));
    HelicopterModel->add_relative_force(Vec3(0, 0, std::max(0.0f, hMove.y * ForwardForce * mass)));
}

// Pitch and bank come straight from the smoothed stick; only the yaw is left to the physics.
void HelicopterController::attitude(float dt) {
    // Bank closes on its target five times as fast as pitch. At full stick they settle at
    // TurnTiltForce and ForwardTiltForce, 30 and 20 by default.
    hTilt.x = lerp01(hTilt.x, hMove.x * TurnTiltForce, dt * 5);
    hTilt.y = lerp01(hTilt.y, hMove.y * ForwardTiltForce, dt);
    // The yaw is read back and written unchanged, which keeps the turn made by the torques while
    // pitch and bank are overwritten.
    const float yaw = transform().local_euler_angles().y;
    transform().set_local_rotation(quat_from_euler(Vec3(hTilt.y, yaw, -hTilt.x)));
}

void HelicopterController::engine_and_vertical_forces(float dt, float mass) {
    const float M = MaxEngineForce;
    const float V = get_axis(engine(), "Vertical");
    const bool up = ControlPanel && ControlPanel->speedUpkey;
    const bool down = ControlPanel && ControlPanel->speedDownkey;
    // Decided from the force at the start of the step, so the changes below cannot switch the lift
    // on or off until the next step.
    _takeOff = _engineForce > _forceToTakeOff;
    EngineForce(_engineForce - 0.9f * dt);
    // Holds the engine near 0.9 * M. With M at 2000 and a step of 0.02 s, a force up to 1800 gains
    // 36 and a higher one loses 436, so 1836 falls to 1400 and builds up again.
    if ((V == 0.0f || (!up && !down)) && _takeOff)
        EngineForce(_engineForce + dt * (_engineForce <= 0.9f * M ? 0.9f * M : -10.9f * M));
    if (V == 1.0f || up) {
        EngineForce(_engineForce + dt * 0.8f * M);
        if (_takeOff) {
            const float height = transform().position().y;
            // Extra lift while still sinking, to catch a descent quickly: having dropped 0.02
            // since the last step adds 100.
            const float c = height < _lastPos.y ? (_lastPos.y - height) * 5000 : 0.0f;
            HelicopterModel->add_force(Vec3(0, _engineForce + c, 0));
        }
    } else if (V == -1.0f || down) {
        EngineForce(_engineForce - dt * 0.15f * M);
        if (_takeOff) HelicopterModel->add_force(Vec3(0, -(_engineForce * 0.1f), 0));
    } else if (_takeOff) {
        // Hover lift follows the mass, not the engine force. At 9.75 per unit of mass it is
        // slightly less than standard gravity of 9.81.
        HelicopterModel->add_force(Vec3(0, mass * 9.75f, 0));
    }
    // The steps above may overshoot either end; the range 0..M is restored here, through the
    // setter so that rotors and sound follow.
    if (_engineForce <= 0) EngineForce(0);
    if (_engineForce >= M) EngineForce(M);
}

// The controls must go off along with the force, or the next fixed step would start working on the
// engine again.
void HelicopterController::KillEngine() {
    EnableControls = false;
    EngineForce(0);
    if (MainRotorController) MainRotorController->MainBladesShow();
}

// KillEngine comes before the object is hidden, and the debris takes over the helicopter's
// position and rotation. Only the debris's first child is thrown. The velocity is cleared so that
// the hidden body keeps no speed from the crash. With a mission running, its failure follows two
// seconds later.
void HelicopterController::Explosion() {
    GameHub* ch = GameHub::current;
    if (ch) {
        set_showing(ch->RespawnAfterCrash, true);
        ch->HideMiniMap();
    }
    KillEngine();
    const Vec3 at = transform().position();
    if (RagDoll) {
        createdRagdoll.reset(&engine().instantiate(*RagDoll, at, transform().rotation()));
        Rigidbody* piece =
            createdRagdoll->child_count() > 0 ? createdRagdoll->child(0)->get_component<Rigidbody>() : nullptr;
        if (piece) {
            piece->add_explosion_force(10, at, 1, 1, ForceMode::Force);
            Random& random = engine().random();
            const float a = static_cast<float>(random.range(-5, 5));
            const float b = static_cast<float>(random.range(-5, 5));
            piece->set_velocity(Vec3(a, 5, b));
            piece->set_angular_velocity(random.inside_unit_sphere() * 10.0f);
            piece->wake_up();
        }
    }
    if (HelicopterModel) HelicopterModel->set_velocity(Vec3(0, 0, 0));
    set_showing(Rope, false);
    game_object().set_active(false);
    if (GameHub::mission_continue) {
        if (ch) ch->Mission_Failed_sound();
        invoke("MissionFailed", 2);
    }
    // Keeps on_trigger_enter from setting off a second explosion until DestroyRagDoll clears it.
    once = true;
}

void HelicopterController::ActiveM_assign() {
    int n = 0;
    const char* first = missionNo.data();
    const char* last = first + missionNo.size();
    // The whole name must be a number: "3" opens panel 2, as panels count from 0, while "3a", "0"
    // and an empty name open none.
    auto [end, err] = std::from_chars(first, last, n);
    // A marker whose name is not a mission number (1 and up) opens no briefing.
    if (err != std::errc() || end != last || missionNo.empty() || n < 1) return;
    if (GameHub::current) GameHub::current->Mission_Assign_panel(n - 1);
}

void HelicopterController::MissionComplete() {
    if (GameHub::current) GameHub::current->Mission_Completed_Fn();
}

void HelicopterController::MissionFailed() {
    if (!GameHub::current) return;
    // mission_continue is read again because two seconds have passed since the crash; the reason
    // is written only if the mission is still on.
    if (GameHub::mission_continue) GameHub::current->FailureReason = "Crashed";
    GameHub::current->Mission_Failed_Fn();
}

void HelicopterController::StartWater() {
    if (ps) ps->set_emission_rate(spray_rate);
}

void HelicopterController::StopWater() {
    if (ps) ps->set_emission_rate(0);
}

// Counts each touching "Ground" pair, so every enter needs its matching exit. The hit sound plays
// for other surfaces too.
void HelicopterController::on_collision_enter(const Collision& collision) {
    if (collision.tag() == "Ground") {
        ++ground_contacts_;
        IsOnGround = true;
        if (MainRotorController) MainRotorController->MainBladesShow();
        set_showing(DirtParticle, true);
    }
    if (GameHub::current) GameHub::current->SmallHit_sound();
}

// A count left over from before hiding would never reach 0 again: hidden with 2, then landing and
// lifting off once leaves 2, and IsOnGround would keep the stick locked.
void HelicopterController::on_disable() { ground_contacts_ = 0; }

void HelicopterController::on_collision_exit(const Collision& collision) {
    if (collision.tag() != "Ground") return;
    // Contacts come per pair of colliders (skids on a plaza slab over the ground box): the
    // helicopter has left the ground only when the last of them ends.
    if (ground_contacts_ > 0 && --ground_contacts_ > 0) return;
    set_showing(DirtParticle, false);
    IsOnGround = false;
    if (MainRotorController) MainRotorController->BlurBladesShow();
}

// Any tag not listed here counts as an obstacle and crashes the helicopter, so a new kind of
// trigger volume needs its own branch before the last one.
void HelicopterController::on_trigger_enter(Collider& other) {
    GameObject& volume = other.game_object();
    const std::string& tag = volume.tag();
    GameHub* ch = GameHub::current;
    if (tag == "Tree") {
        if (MainRotorController) MainRotorController->Hit();
    } else if (tag == "Water") {
        if (ch) ch->DroppedIntoWater();
        OutOfBoundry = false;
    } else if (tag == "CheckPoint") {
        // Switched off first, so the same checkpoint cannot be counted twice.
        volume.set_active(false);
        if (ch) ch->InMissionCheckPointCounter();
    } else if (tag == "StartPoint") {
        if (onceForMassign || (ch && !ch->start_marker_enterable())) return;
        // The scheduled call takes no argument, so the marker's name waits in missionNo until
        // ActiveM_assign reads it.
        missionNo = volume.name();
        KillEngine();
        invoke("ActiveM_assign", 2);
        if (ch) ch->Mission_Assign_sound();
        onceForMassign = true;
    } else if (tag == "AiStart") {
        if (ch) ch->StartAIMoving();
        volume.set_active(false);
    } else if (tag == "EndPoint") {
        // Completion is scheduled for every mission; the mission's facts only decide whether the
        // engine stops and the sound plays now.
        invoke("MissionComplete", 2);
        if (ch && !hub::mission_facts(ch->mission_no).engine_kept_at_end) {
            KillEngine();
            ch->Mission_complete_sound();
        }
    } else if (tag == "DropPoint") {
        if (ch) set_showing(ch->DropBtn, true);
    } else if (tag == "Boundry") {
        OutOfBoundry = true;
    } else if (!once) {
        Explosion();
        if (ch) ch->HeliCrash_sound();
    }
}

void HelicopterController::on_trigger_exit(Collider& other) {
    const std::string& tag = other.game_object().tag();
    if (tag == "Tree") {
        if (MainRotorController) MainRotorController->HitOff();
    } else if (tag == "Boundry") {
        OutOfBoundry = false;
    }
}

void HelicopterController::DestroyRagDoll() {
    if (!createdRagdoll) return;
    EnableControls = true;
    // Lets the next obstacle cause a crash again.
    once = false;
    // Out of the physics world at once, so a helicopter spawned this frame never meets it.
    createdRagdoll->set_active(false);
    engine().destroy(*createdRagdoll);
    createdRagdoll.reset();
}

void HelicopterController::on_destroy() { leave_controller(); }

// Safe to repeat: emptying the reference turns a later call into a no-op.
void HelicopterController::leave_controller() {
    if (ControlPanel) ControlPanel->KeyPressed.unsubscribe_owner(this);
    ControlPanel.reset();
}

}  // namespace sky::helicopter
