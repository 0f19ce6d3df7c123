#include "platform/destroy_after.h"

#include "engine/engine.h"

namespace sky::platform {

SKY_REGISTER_COMPONENT(DestroyAfter)

void DestroyAfter::declare(TypeBuilder<DestroyAfter>& t) {
    t.field("seconds", &DestroyAfter::seconds);
    t.method("expire", &DestroyAfter::expire);
}

void DestroyAfter::start() { invoke("expire", seconds > 0 ? seconds : 0); }

void DestroyAfter::expire() { engine().destroy(game_object()); }

}  // namespace sky::platform
