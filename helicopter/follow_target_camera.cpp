#include "helicopter/follow_target_camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/engine.h"

namespace sky::helicopter {

SKY_REGISTER_COMPONENT(FollowTargetCamera)

void FollowTargetCamera::declare(TypeBuilder<FollowTargetCamera>& t) {
    SKY_FIELD(t, Target);
    SKY_FIELD(t, PositionFolowForce);
    SKY_FIELD(t, RotationFolowForce);
}

void FollowTargetCamera::fixed_update() {
    if (!Target) return;
    const float dt = engine().time().fixed_delta_time();
    const Transform& target = Target->transform();
    Vec3 f = target.rotation() * vec3_forward;
    f.y = 0;
    // A nose pointing straight down (or up) leaves only rounding noise of a heading; that counts
    // as none, or the rig would spin to wherever the noise points.
    float len = glm::length(f);
    f = len > 1e-5f ? f / len : vec3_forward;

    Transform& rig = transform();
    float tp = std::clamp(PositionFolowForce * dt, 0.0f, 1.0f);
    float tr = std::clamp(RotationFolowForce * dt, 0.0f, 1.0f);
    Vec3 p = rig.position() + (target.position() - rig.position()) * tp;
    Quat q = glm::slerp(rig.rotation(), quat_look_rotation(f, vec3_up), tr);
    rig.set_position_and_rotation(p, glm::normalize(q));
}

}  // namespace sky::helicopter
