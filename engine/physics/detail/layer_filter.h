#pragma once
// Layer filtering below the broadphase: a body of several colliders is one broadphase object,
// so Bullet asks again for each pair of child shapes it is about to test.
namespace sky::physics_detail {

// Hooks the engine's test into Bullet's compound collision (once per process; every shape
// the engine builds knows its collider, and through it its scene).
void install_child_filters();

}  // namespace sky::physics_detail
