#pragma once
// The chase camera rig: every fixed step it closes a share of the distance to its target and
// turns toward the target's level heading, ignoring pitch and bank. The viewpoint's offset
// behind and above is the rig's own content (the camera is its child).
#include "engine/reflect/type_builder.h"

namespace sky::helicopter {

class FollowTargetCamera : public Component {
    SKY_COMPONENT(FollowTargetCamera)
public:
    Ref<GameObject> Target;
    float PositionFolowForce = 5;
    float RotationFolowForce = 5;

    void AssignTarget(GameObject* target) { Target.reset(target); }

    void fixed_update() override;
    static void declare(TypeBuilder<FollowTargetCamera>& t);
};

}  // namespace sky::helicopter
