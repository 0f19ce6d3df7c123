#pragma once
// Keeps its object at a fixed place ahead of and above the player's helicopter, along the
// helicopter's level heading: the checkpoint arrow rides with the player this way, in view of
// the chase camera, while its LookAtTargetController turns it toward the next ring.
#include "engine/reflect/type_builder.h"

namespace sky::missions {

class HoverByPlayer : public Component {
    SKY_COMPONENT(HoverByPlayer)
public:
    float Ahead = 9;  // metres ahead of the helicopter
    float Above = 4;  // metres above it

    void update() override;
    static void declare(TypeBuilder<HoverByPlayer>& t);
};

}  // namespace sky::missions
