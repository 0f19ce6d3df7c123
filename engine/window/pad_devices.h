#pragma once
// Inside the window: the game controllers SDL's game controller layer has open. SDL maps each
// pad to the common layout (its built-in mapping database, plus SDL_GAMECONTROLLERCONFIG and
// SDL_GAMECONTROLLERCONFIG_FILE when set), announces the pads present at start and every later
// plug or unplug; this turns those events into the engine's Gamepad state.
#include <SDL2/SDL.h>

#include <string>
#include <utility>
#include <vector>

namespace sky {

class Gamepad;

class PadDevices {
public:
    PadDevices() = default;
    ~PadDevices();
    PadDevices(const PadDevices&) = delete;
    PadDevices& operator=(const PadDevices&) = delete;

    // False, with the reason, when SDL's game controller layer does not start.
    bool start(std::string& why);
    // True when the event was a controller's (and it is now in pad).
    bool handle(const SDL_Event& e, Gamepad& pad);
    int open_count() const { return static_cast<int>(open_.size()); }

private:
    void open(int device_index, Gamepad& pad);
    void close(SDL_JoystickID id, Gamepad& pad);
    bool started_ = false;
    std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> open_;
};

}  // namespace sky
