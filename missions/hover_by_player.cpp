#include "missions/hover_by_player.h"

#include "engine/core/game_object.h"
#include "hub/game_hub.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(HoverByPlayer)

void HoverByPlayer::declare(TypeBuilder<HoverByPlayer>& t) {
    SKY_FIELD(t, Ahead);
    SKY_FIELD(t, Above);
}

// Per frame, before the late update in which the arrow turns toward its ring.
void HoverByPlayer::update() {
    auto* ch = hub::GameHub::current;
    if (!ch || !ch->Player) return;
    const Transform& heli = ch->Player->transform();
    Vec3 f = heli.forward();
    f.y = 0;
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
    transform().set_position(heli.position() + f * Ahead + Vec3(0, Above, 0));
}

}  // namespace sky::missions
