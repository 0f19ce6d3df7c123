#pragma once
// The physics system of an engine: runs one Bullet step per fixed step, after the fixed updates,
// then delivers collision and trigger callbacks; answers ray casts and overlap queries.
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

    // The nearest hit along the ray, or nothing. The direction need not be unit length; the
    // length may be unlimited. Only colliders whose object's layer is in layer_mask count.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float max_distance = unlimited,
                                      std::uint32_t layer_mask = Layers::default_raycast_mask,
                                      bool hit_triggers = true);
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
