// Missiles of the combat missions on canvas_handler.
#include "game/canvas_handler.h"

namespace sky::game {

void canvas_handler::ShootMissile() {}

}  // namespace sky::game
