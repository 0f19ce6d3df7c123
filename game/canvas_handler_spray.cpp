// The water spray of the fire missions on canvas_handler.
#include "game/canvas_handler.h"
#include "helicopter/helicopter_controller.h"

namespace sky::game {

void canvas_handler::StartSprayWater() {
    if (helicopterController) helicopterController->StartWater();
}

void canvas_handler::StopSprayWater() {
    if (helicopterController) helicopterController->StopWater();
}

}  // namespace sky::game
