#include "helicopter/chase_camera_clearance.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "helicopter/follow_target_camera.h"

namespace sky::helicopter {

SKY_REGISTER_COMPONENT(ChaseCameraClearance)

void ChaseCameraClearance::declare(TypeBuilder<ChaseCameraClearance>& t) {
    SKY_FIELD(t, Margin);
    SKY_FIELD(t, TargetLift);
}

void ChaseCameraClearance::start() {
    if (!placed_) offset_ = transform().local_position();
}

// After the rig's fixed steps have moved it, so the test uses this frame's places.
void ChaseCameraClearance::late_update() {
    transform().set_local_position(offset_);
    Transform* rig = transform().parent();
    const auto* follow = rig ? rig->game_object().get_component<FollowTargetCamera>() : nullptr;
    if (!follow || !follow->enabled() || !follow->Target) return;
    const Vec3 from = follow->Target->transform().position() + Vec3(0, TargetLift, 0);
    const Vec3 to = transform().position();
    const float length = glm::length(to - from);
    if (length < 1e-3f) return;
    const Vec3 dir = (to - from) / length;
    // The helicopter, its cargo and triggers sit on "Ignore Raycast" or are triggers: not walls.
    auto hit = physics_world(engine()).raycast(from, dir, length, Layers::default_raycast_mask, false);
    if (!hit) return;
    transform().set_position(from + dir * std::max(0.0f, hit->distance - Margin));
}

}  // namespace sky::helicopter
