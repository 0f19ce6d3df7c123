#pragma once
// Inside the window: the SDL objects and the finger slots that give each touch its pointer id.
#include <SDL2/SDL.h>

#include <array>
#include <memory>

#include "engine/window/pad_devices.h"
#include "engine/window/window.h"

namespace sky {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool offscreen = false;
    bool gles = false;
    int drawable_w = 0, drawable_h = 0;
    int window_w = 0, window_h = 0;  // in the units mouse events use
    // The last size and place while windowed, which fullscreen leaves as they were.
    WindowPlacement windowed;
    // The window manager's frame around the window while windowed, left and top: a new window
    // is placed by its frame's corner, while SDL reports where the inside is.
    int frame_left = 0, frame_top = 0;

    // Finger slot i is pointer id 1 + i; a lifted finger frees its slot for the next touch.
    static constexpr int finger_slots = 16;
    std::array<SDL_FingerID, finger_slots> fingers{};
    std::array<bool, finger_slots> finger_used{};

    // Game controllers, for windows that take them (not the offscreen surface of scripted runs).
    std::unique_ptr<PadDevices> pads;

    ~Impl();
    void refresh_size();
    void toggle_fullscreen();
};

}  // namespace sky
