// Rope cargo on canvas_handler: the rope copy of a cargo mission and the drop button.
#include "game/canvas_handler.h"

namespace sky::game {

void canvas_handler::SetUpRope() {}
void canvas_handler::ResetRopeRotation() {}
void canvas_handler::DropObject() {}

}  // namespace sky::game
