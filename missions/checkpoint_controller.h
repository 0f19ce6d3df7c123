#pragma once
// Presents a route of checkpoints one at a time: only the current one shows, and the arrow points
// at it. Passing the last one hides the arrow.
#include <vector>

#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"
#include "missions/checkpoint.h"
#include "missions/look_at_target_controller.h"

namespace sky::missions {

class CheckpointController : public Component {
    SKY_COMPONENT(CheckpointController)
public:
    std::vector<Ref<Checkpoint>> CheckpointsList;
    Ref<LookAtTargetController> Arrow;
    Ref<Checkpoint> CurrentCheckpoint;
    int CheckpointId = 0;

    void start() override;
    void on_destroy() override;
    void SetCurrentCheckpoint(Checkpoint* checkpoint);
    void CheckpointActivated();
    static void declare(TypeBuilder<CheckpointController>& t);
};

}  // namespace sky::missions
