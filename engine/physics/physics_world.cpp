/*
 * Fronts the physics scene: the world owns it through scene_ and hands steps, settings and queries
 * on to it. Little is decided here beyond refusing a gravity that is not finite and editing one
 * pair of the layer table. Components reach the world, and through it the scene, by the free
 * function at the end.
 */
#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/physics_scene.h"

namespace sky {

PhysicsWorld::PhysicsWorld() : scene_(std::make_unique<physics_detail::PhysicsScene>()) {}
// Defined here, where PhysicsScene is a complete type; the header only declares it, and unique_ptr
// needs the whole type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physics_step(float dt) { scene_->step(dt); }

Vec3 PhysicsWorld::gravity() const { return scene_->gravity(); }

void PhysicsWorld::set_gravity(const Vec3& g) {
    if (!physics_detail::finite(g)) {
        Log::error("gravity must be finite");
        return;
    }
    scene_->set_gravity(g);
}

std::int64_t PhysicsWorld::step_count() const { return scene_->step_count(); }

const LayerCollisionMatrix& PhysicsWorld::layer_collisions() const { return scene_->layer_collisions(); }

void PhysicsWorld::set_layer_collisions(const LayerCollisionMatrix& matrix) { scene_->set_layer_collisions(matrix); }

void PhysicsWorld::ignore_layer_collision(int a, int b, bool ignore) {
    // Edits a copy and hands the whole table back, so the scene learns of the change through its
    // setter. A layer out of range leaves the copy as it was.
    LayerCollisionMatrix m = scene_->layer_collisions();
    m.set_collides(a, b, !ignore);
    scene_->set_layer_collisions(m);
}

bool PhysicsWorld::layers_collide(int a, int b) const { return scene_->layer_collisions().collides(a, b); }

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                                std::uint32_t layer_mask, bool hit_triggers) {
    return scene_->raycast(origin, direction, max_distance, layer_mask, hit_triggers);
}

void PhysicsWorld::gather_ray_region(const Vec3& lo, const Vec3& hi, RayRegion& region) {
    scene_->gather_ray_region(lo, hi, region);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const RayRegion& region, const Vec3& origin, const Vec3& direction,
                                                float max_distance, std::uint32_t layer_mask, bool hit_triggers) {
    // The same cast as the plain one, with the gathered region as an extra argument.
    return scene_->raycast(origin, direction, max_distance, layer_mask, hit_triggers, &region);
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(const Vec3& center, float radius, std::uint32_t layer_mask,
                                                    bool hit_triggers) {
    return scene_->overlap_sphere(center, radius, layer_mask, hit_triggers);
}

PhysicsWorld& physics_world(Engine& engine) {
    // Looking first keeps repeated calls on one world.
    if (PhysicsWorld* w = engine.system<PhysicsWorld>()) return *w;
    return engine.add_system<PhysicsWorld>();
}

}  // namespace sky
