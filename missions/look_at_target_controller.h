#pragma once
// Keeps its object turned toward a target (the arrow over the HUD pointing at the next
// checkpoint), at once or easing in, after everything else has moved this frame.
#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"

namespace sky::missions {

class LookAtTargetController : public Component {
    SKY_COMPONENT(LookAtTargetController)
public:
    Ref<GameObject> Target;
    bool smooth = true;
    float damping = 6;

    void late_update() override;
    static void declare(TypeBuilder<LookAtTargetController>& t);
};

}  // namespace sky::missions
