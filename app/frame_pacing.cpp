/*
 * Hands the engine's clock the two step limits the header declares.
 */
#include "app/frame_pacing.h"

#include "engine/engine.h"

namespace sky::app {

void pace_frames(Engine& engine) { engine.time().set_step_limit(max_steps_per_frame, max_steps_owed_seconds); }

}  // namespace sky::app
