// The water spray of the fire missions on canvas_handler.
#include "game/canvas_handler.h"

namespace sky::game {

void canvas_handler::StartSprayWater() {}
void canvas_handler::StopSprayWater() {}

}  // namespace sky::game
