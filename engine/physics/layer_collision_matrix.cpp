/*
 * Edits the layer table in pairs, so that bit b of row a equals bit a of row b.
 */
#include "engine/physics/layer_collision_matrix.h"

#include <string>

#include "engine/core/log.h"

namespace sky {

void LayerCollisionMatrix::set_collides(int a, int b, bool collide) {
    if (!valid(a) || !valid(b)) {
        Log::error("layer collision between " + std::to_string(a) + " and " + std::to_string(b) +
                   " refused; layers are 0..31");
        return;
    }
    auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    if (collide) {
        // With a = 3 and b = 5, row 3 gains bit 5 and row 5 gains bit 3.
        masks_[ua] |= 1u << b;
        masks_[ub] |= 1u << a;
    } else {
        masks_[ua] &= ~(1u << b);
        masks_[ub] &= ~(1u << a);
    }
}

}  // namespace sky
