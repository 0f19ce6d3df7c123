#pragma once
// Removes its object a set time after it starts: for one-off effects such as explosions, which
// are copied into the scene and must not pile up there.
//
// Content fields: seconds (scaled time from start to removal).
#include "engine/reflect/type_builder.h"

namespace sky::platform {

class DestroyAfter : public Component {
    SKY_COMPONENT(DestroyAfter)
public:
    float seconds = 3;

    void start() override;
    // Scheduled by name; removes the object now.
    void expire();

    static void declare(TypeBuilder<DestroyAfter>& t);
};

}  // namespace sky::platform
