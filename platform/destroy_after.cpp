/*
 * Schedules its object's removal when the component starts.
 */
#include "platform/destroy_after.h"

#include "engine/engine.h"

namespace sky::platform {

SKY_REGISTER_COMPONENT(DestroyAfter)

void DestroyAfter::declare(TypeBuilder<DestroyAfter>& t) {
    SKY_FIELD(t, seconds);
    SKY_METHOD(t, expire);
}

// Zero or negative seconds give no delay. The string must match the method registered above.
void DestroyAfter::start() { invoke("expire", seconds > 0 ? seconds : 0); }

void DestroyAfter::expire() { engine().destroy(game_object()); }

}  // namespace sky::platform
