#pragma once
// A particle emitter, drawn as camera-facing squares. It simulates in fixed steps: while
// playing it emits rate_over_time particles a second (fractions carry over from step to step),
// each flies from the emitter's shape at start_speed, falls with gravity times
// gravity_modifier and lives start_lifetime seconds. With collision on, each live particle is
// swept from where it was to where it moves each step against the physics world; a particle
// that hits dies (collision_kills) or bounces. After each step, for every object its particles
// hit, the components on this object get on_particle_collision(that object) once, and the
// components on that object get on_particle_collision(this object) once.
//
// Content fields: play_on_awake, rate_over_time, start_speed, start_lifetime, start_size,
// start_color, gravity_modifier, world_space, shape ("Cone" along the object's +Z,
// "Sphere"), shape_angle (cone half-angle, degrees), shape_radius, max_particles, collision,
// collision_kills, bounce (0..1 of the speed kept), collision_mask (bit per layer),
// collide_with_triggers, material, random_seed.
// Methods by name: play, stop, clear, emit(count).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/ref.h"
#include "engine/physics/ray_region.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace sky {

class PhysicsWorld;

enum class ParticleShape { Cone, Sphere };

template <>
struct EnumNames<ParticleShape> {
    static std::vector<std::string> names() { return {"Cone", "Sphere"}; }
};

struct Particle {
    Vec3 position;       // world space, or the emitter's own space when not world_space
    Vec3 previous;       // where it was before the latest step (drawing blends between)
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;
};

class ParticleSystem : public Renderer {
    SKY_COMPONENT(ParticleSystem)
public:
    ParticleSystem() : Renderer(Kind::Geometry) {}

    bool play_on_awake = true;
    float rate_over_time = 10;
    float start_speed = 5;
    float start_lifetime = 5;
    float start_size = 1;
    Color start_color{1, 1, 1, 1};
    float gravity_modifier = 0;
    bool world_space = true;
    ParticleShape shape = ParticleShape::Cone;
    float shape_angle = 25;
    float shape_radius = 1;
    int max_particles = 1000;
    bool collision = false;
    bool collision_kills = true;
    float bounce = 0.5f;
    int collision_mask = static_cast<int>(Layers::default_raycast_mask);
    bool collide_with_triggers = false;
    MaterialRef material;
    int random_seed = 1;

    // Emission per second; the particles already in the air fly on when it changes.
    float emission_rate() const { return rate_over_time; }
    void set_emission_rate(float per_second) { rate_over_time = per_second; }

    // Starts emitting (the live particles keep flying either way).
    void play();
    // Stops emitting; live particles fly on until they die.
    void stop();
    bool is_playing() const { return playing_; }
    // Removes every live particle.
    void clear();
    // Emits count particles now, playing or not (up to max_particles).
    void emit(int count);
    int particle_count() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // One fixed step of simulation, by the particle world. Objects hit are collected for
    // take_hits.
    void simulate(float dt, PhysicsWorld* physics);
    // The objects hit during the latest step, each once; the list is emptied.
    void take_hits(std::vector<Ref<GameObject>>& out);

    void awake() override;
    void on_enable() override;
    void on_disable() override;

    Bounds compute_bounds(const Mat4& world) const override;
    void append_geometry(const ViewInfo& view, std::vector<DrawVertex>& out) const override;
    const Material* draw_material() const override;

    static void declare(TypeBuilder<ParticleSystem>& t);

private:
    void emit_one(const Vec3& origin, const Quat& rotation);
    void collide(Particle& p, const Mat4& to_world, bool& dies, PhysicsWorld& physics);
    // Gathers what this step's sweeps can hit, once for all of them.
    void gather_sweeps(const Vec3& g, float dt, const Mat4& to_world, PhysicsWorld& physics);
    // The box around every particle and where it was, half a particle's size out.
    Bounds particle_bounds() const;
    float random01();
    Vec3 random_unit();
    void emit_method(int count) { emit(count); }

    std::vector<Particle> particles_;
    std::vector<Ref<GameObject>> hits_;
    RayRegion sweeps_;
    double emit_carry_ = 0;
    std::uint64_t rng_ = 0;
    bool playing_ = false;
    bool seeded_ = false;
    std::uint64_t revision_ = 1;  // counts every change to the particles
    // The latest box compute_bounds made, with the revision and transform stamp it was made at.
    mutable Bounds box_;
    mutable std::uint64_t box_revision_ = 0, box_stamp_ = 0;
};

}  // namespace sky
