/*
 * Scales the turn by each frame's delta time, so the speed does not depend on the frame rate.
 */
#include "app/demo/demo_spinner.h"

#include "engine/core/game_object.h"
#include "engine/engine.h"

namespace sky::app::demo {

SKY_REGISTER_COMPONENT(DemoSpinner)

void DemoSpinner::update() { transform().rotate(degrees_per_second * engine().time().delta_time()); }

}  // namespace sky::app::demo
