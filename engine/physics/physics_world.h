#pragma once
// The physics system of an engine: runs one Bullet step per fixed step, after the fixed updates,
// then delivers collision and trigger callbacks; answers ray casts and overlap queries; keeps
// the table of layers that never collide.
// Physics components find it through physics_world(engine), which adds it when missing, so every
// scene has physics without set-up.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/engine.h"
#include "engine/physics/layer_collision_matrix.h"
#include "engine/physics/ray_region.h"

namespace sky {

class Collider;
class Rigidbody;

namespace physics_detail {
class PhysicsScene;
}

struct RaycastHit {
    Vec3 point;
    Vec3 normal;  // unit, out of the surface hit
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, or null
};

class PhysicsWorld : public EngineSystem {
public:
    static constexpr float unlimited = std::numeric_limits<float>::infinity();
    static constexpr Vec3 default_gravity{0.0f, -9.81f, 0.0f};

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void physics_step(float dt) override;

    Vec3 gravity() const;
    void set_gravity(const Vec3& g);
    // Fixed steps simulated so far.
    std::int64_t step_count() const;

    // Pairs of layers whose colliders pass through each other: no contact, no push, no
    // collision or trigger callback, and no cost (the broadphase never pairs them). Each
    // collider counts with its own object's layer. A change takes effect at the next fixed
    // step: pairs that touch and may no longer do report their exit then. A layer an object is
    // moved to is taken up before the next step by an awake body, and otherwise once the
    // object touches something. Ray casts and overlap queries go by their own layer masks.
    const LayerCollisionMatrix& layer_collisions() const;
    void set_layer_collisions(const LayerCollisionMatrix& matrix);
    void ignore_layer_collision(int a, int b, bool ignore = true);
    bool layers_collide(int a, int b) const;

    // The nearest hit along the ray, or nothing. The direction need not be unit length; the
    // length may be unlimited. Only colliders whose object's layer is in layer_mask count.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float max_distance = unlimited,
                                      std::uint32_t layer_mask = Layers::default_raycast_mask,
                                      bool hit_triggers = true);
    // Many short casts inside the box lo..hi at one moment (a particle system's sweeps in a
    // step): gather the colliders there into region first, then cast through it. The answers
    // are raycast's own; a ray outside the box, or a world changed since, takes the full cast.
    void gather_ray_region(const Vec3& lo, const Vec3& hi, RayRegion& region);
    std::optional<RaycastHit> raycast(const RayRegion& region, const Vec3& origin, const Vec3& direction,
                                      float max_distance, std::uint32_t layer_mask, bool hit_triggers);
    // Every collider touching or inside the sphere, each once.
    std::vector<Collider*> overlap_sphere(const Vec3& center, float radius,
                                          std::uint32_t layer_mask = Layers::default_raycast_mask,
                                          bool hit_triggers = true);

    physics_detail::PhysicsScene& scene() { return *scene_; }

private:
    std::unique_ptr<physics_detail::PhysicsScene> scene_;
};

// The engine's physics world, added on first use.
PhysicsWorld& physics_world(Engine& engine);

}  // namespace sky
