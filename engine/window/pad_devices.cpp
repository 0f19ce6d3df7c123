/*
 * Keeps the open SDL game controllers in a list and turns their events into calls on a Gamepad.
 * start comes first, since opening a controller needs the subsystem it brings up. After that
 * handle takes each event: a device event goes on to open or close, while buttons and axes go
 * straight to the pad under SDL's names for them.
 */
#include "engine/window/pad_devices.h"

#include "engine/core/log.h"
#include "engine/input/gamepad.h"

namespace sky {

// Handles are closed while the subsystem still runs. The quit balances only a successful start,
// because SDL counts its users.
PadDevices::~PadDevices() {
    for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool PadDevices::start(std::string& why) {
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        const char* e = SDL_GetError();
        why = std::string("no game controller support: ") + (e && *e ? e : "unknown error");
        return false;
    }
    started_ = true;
    return true;
}

void PadDevices::open(int device_index, Gamepad& pad) {
    SDL_GameController* c = SDL_GameControllerOpen(device_index);
    if (!c) {
        Log::info(std::string("a game controller could not be opened: ") + SDL_GetError());
        return;
    }
    // The index passed in only serves to open the device. Removal events carry the instance id, so
    // that is the key stored and given to the pad.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (const auto& o : open_)
        if (o.first == id) {
            // SDL counts opens of the same controller, so this drops only the extra reference and
            // the stored handle stays valid.
            SDL_GameControllerClose(c);  // announced twice: keep the first
            return;
        }
    open_.emplace_back(id, c);
    const char* name = SDL_GameControllerName(c);
    pad.connect(static_cast<int>(id), name ? name : "game controller");
    Log::info(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

void PadDevices::close(SDL_JoystickID id, Gamepad& pad) {
    for (std::size_t i = 0; i < open_.size(); ++i)
        if (open_[i].first == id) {
            SDL_GameControllerClose(open_[i].second);
            open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
            pad.disconnect(static_cast<int>(id));
            Log::info("game controller disconnected");
            return;
        }
}

bool PadDevices::handle(const SDL_Event& e, Gamepad& pad) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which, pad); return true;
        case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which, pad); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            // A button SDL has no name for is still reported as handled, so the caller does not
            // look at it again.
            if (!name) return true;
            if (e.type == SDL_CONTROLLERBUTTONDOWN) pad.press(name);
            else pad.release(name);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
            // Scales the signed 16-bit value: 32767 becomes 1.0 and 16384 about 0.5.
            if (name) pad.set_axis(name, static_cast<float>(e.caxis.value) / 32767.0f);
            return true;
        }
        default: return false;
    }
}

}  // namespace sky
