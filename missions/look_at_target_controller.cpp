#include "missions/look_at_target_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/engine.h"

namespace sky::missions {

SKY_REGISTER_COMPONENT(LookAtTargetController)

void LookAtTargetController::declare(TypeBuilder<LookAtTargetController>& t) {
    SKY_FIELD(t, Target);
    SKY_FIELD(t, smooth);
    SKY_FIELD(t, damping);
}

void LookAtTargetController::late_update() {
    if (!Target) return;
    Vec3 to = Target->transform().position() - transform().position();
    if (glm::length(to) < 1e-6f) return;  // on top of the target: no direction to face
    Quat look = quat_look_rotation(to, vec3_up);
    if (!smooth) {
        transform().set_rotation(look);
        return;
    }
    // A long frame must not swing past the target.
    float share = std::clamp(engine().time().delta_time() * damping, 0.0f, 1.0f);
    transform().set_rotation(glm::slerp(transform().rotation(), look, share));
}

}  // namespace sky::missions
