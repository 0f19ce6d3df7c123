#pragma once
// Particles' part of the frame: each fixed step, after the physics step, every live particle
// system simulates one step, and then the collision reports of that step are delivered.
#include <vector>

#include "engine/core/ref.h"
#include "engine/engine.h"

namespace sky {

class ParticleSystem;
class PhysicsWorld;

class ParticleWorld : public EngineSystem {
public:
    // Installs the particle world after the physics world (adding that first when missing), so
    // particles always sweep against the world as it stands after the step.
    static ParticleWorld& install(Engine& engine);
    static ParticleWorld& of(Engine& engine) { return install(engine); }
    static ParticleWorld* find(const Engine& engine);

    ParticleWorld(Engine& engine, PhysicsWorld& physics) : engine_(engine), physics_(physics) {
        // Room for the hits of a busy step, so the first spray to meet things grows nothing.
        hits_.reserve(16);
        reports_.reserve(32);
    }

    void add(ParticleSystem& ps);
    void remove(ParticleSystem& ps);
    const std::vector<ParticleSystem*>& systems() const { return systems_; }

    void physics_step(float dt) override;

private:
    struct Report {
        Ref<GameObject> emitter;
        Ref<GameObject> hit;
    };
    Engine& engine_;
    PhysicsWorld& physics_;
    std::vector<ParticleSystem*> systems_;
    std::vector<Ref<GameObject>> hits_;
    std::vector<Report> reports_;
};

}  // namespace sky
