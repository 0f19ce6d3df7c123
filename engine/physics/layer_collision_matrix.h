#pragma once
// Which pairs of layers collide: a symmetric table over the 32 layers, every pair colliding
// until told otherwise. Colliders of a pair that does not collide pass through each other with
// no contact, no push and no collision or trigger callback. The physics world holds the one in
// force (PhysicsWorld::set_layer_collisions); a scene file can set it too.
#include <array>
#include <cstdint>

#include "engine/core/layers.h"

namespace sky {

class LayerCollisionMatrix {
public:
    LayerCollisionMatrix() { masks_.fill(~0u); }

    // False for a layer outside 0..31.
    bool collides(int a, int b) const {
        return valid(a) && valid(b) && ((masks_[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
    }
    // Both ways at once. A layer outside 0..31 is refused with one log line.
    void set_collides(int a, int b, bool collide);
    // The layers the given one collides with, one bit each (0 for a layer outside 0..31).
    std::uint32_t mask(int layer) const { return valid(layer) ? masks_[static_cast<std::size_t>(layer)] : 0u; }

    bool operator==(const LayerCollisionMatrix&) const = default;

private:
    static bool valid(int layer) { return layer >= 0 && layer < Layers::count; }
    std::array<std::uint32_t, Layers::count> masks_;
};

}  // namespace sky
