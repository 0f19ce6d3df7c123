#include "world/shrink_near_camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

namespace sky::world {

SKY_REGISTER_COMPONENT(ShrinkNearCamera)

void ShrinkNearCamera::declare(TypeBuilder<ShrinkNearCamera>& t) {
    SKY_FIELD(t, FullSizeAt);
    SKY_FIELD(t, MinScale);
}

float shrink_scale(float distance, float full_size_at, float min_scale) {
    if (!(full_size_at > 0)) return 1;
    return std::clamp(distance / full_size_at, std::clamp(min_scale, 0.0f, 1.0f), 1.0f);
}

void ShrinkNearCamera::awake() { own_scale_ = transform().local_scale(); }

// After the cameras have moved this frame.
void ShrinkNearCamera::late_update() {
    if (!render_) render_ = RenderSystem::find(engine());
    const Camera* camera = render_ ? Camera::main(*render_) : nullptr;
    if (!camera) return;
    const float d = glm::length(camera->game_object().transform().position() - transform().position());
    const Vec3 scale = own_scale_ * shrink_scale(d, FullSizeAt, MinScale);
    // Set only when it changes: a guide at full size then stands still, and its renderers with it.
    if (scale != transform().local_scale()) transform().set_local_scale(scale);
}

}  // namespace sky::world
