/*
 * Runs every registered particle system through one simulation step in the order of registration,
 * gathers the hits, and only then tells the components on both objects of each hit. The list holds
 * plain pointers, so a system must be removed before it is destroyed. The hit and report buffers
 * are members emptied for reuse, which keeps their memory from step to step.
 */
#include "engine/particles/particle_world.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics_world.h"

namespace sky {

ParticleWorld& ParticleWorld::install(Engine& engine) {
    if (ParticleWorld* w = find(engine)) return *w;
    PhysicsWorld& physics = physics_world(engine);
    return engine.add_system<ParticleWorld>(engine, physics);
}

ParticleWorld* ParticleWorld::find(const Engine& engine) { return engine.system<ParticleWorld>(); }

void ParticleWorld::add(ParticleSystem& ps) {
    if (std::find(systems_.begin(), systems_.end(), &ps) == systems_.end()) systems_.push_back(&ps);
}

void ParticleWorld::remove(ParticleSystem& ps) {
    auto it = std::find(systems_.begin(), systems_.end(), &ps);
    if (it != systems_.end()) systems_.erase(it);
}

namespace {

void tell(GameObject& receiver, GameObject& other) {
    // Indexed, with the size read again on every turn, because a handler may add or remove
    // components and would break an iterator.
    for (std::size_t i = 0; i < receiver.components().size(); ++i) {
        Component* c = receiver.components()[i].get();
        if (c->is_active_and_enabled()) c->on_particle_collision(other);
    }
}

}  // namespace

void ParticleWorld::physics_step(float dt) {
    // Simulate everything first, then report: a report handler may start, stop or hide
    // particle systems without disturbing this step.
    reports_.clear();
    for (ParticleSystem* ps : systems_) {
        ps->simulate(dt, &physics_);
        hits_.clear();
        ps->take_hits(hits_);
        for (auto& h : hits_) reports_.push_back({Ref<GameObject>(&ps->game_object()), std::move(h)});
    }
    for (const Report& r : reports_) {
        GameObject* emitter = r.emitter.get();
        GameObject* hit = r.hit.get();
        // A handler for an earlier report may have destroyed either object.
        if (!emitter || !hit) continue;
        if (emitter->active_in_hierarchy()) tell(*emitter, *hit);
        if (hit->active_in_hierarchy()) tell(*hit, *emitter);
    }
    reports_.clear();
}

}  // namespace sky
