#pragma once
// Keeps a large guide (the checkpoint arrow, a start marker's chevron) from filling the view when
// the camera comes close to it: below FullSizeAt metres from the main camera it shrinks in
// proportion to the distance, down to MinScale of its own size.
#include "engine/reflect/type_builder.h"

namespace sky {
class RenderSystem;
}

namespace sky::world {

class ShrinkNearCamera : public Component {
    SKY_COMPONENT(ShrinkNearCamera)
public:
    float FullSizeAt = 20;  // metres: at this distance or more, full size
    float MinScale = 0.2f;  // the smallest share of its own size

    void awake() override;
    void late_update() override;
    static void declare(TypeBuilder<ShrinkNearCamera>& t);

private:
    Vec3 own_scale_{1, 1, 1};
    const RenderSystem* render_ = nullptr;  // found once: it lives as long as the engine
};

// The share of its own size at `distance` metres.
float shrink_scale(float distance, float full_size_at, float min_scale);

}  // namespace sky::world
