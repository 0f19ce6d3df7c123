#pragma once
// The game's window (SDL2 with an OpenGL 3.3 core context), or an offscreen GL surface through
// SDL's offscreen video driver (EGL on Mesa) that draws with no display at all.
//
//   std::string why;
//   auto window = Window::open({.width = 1280, .height = 720}, why);
//   if (!window) ... why says what failed
//   window->attach(engine);                                // events into the engine each frame
//   RenderSystem::of(engine).use_gl(window, why);          // draw on it
//
// Each input phase pumps the window's events: keys to the keyboard by SDL's key names, the
// mouse (id 0) and each finger (id 1 + its slot) to the pointer queue in window pixels, a close
// to a quit request, a resize to the pointer queue's window size, game controllers to the
// engine's Gamepad. A window can be made as small as min_window_width x min_window_height.
#include <memory>
#include <optional>
#include <string>

#include "engine/render/gl_surface.h"

namespace sky {

class Engine;

struct WindowConfig {
    int width = 1280;
    int height = 720;
    std::optional<int> x, y;  // where on the desktop; unset: centred
    bool fullscreen = false;
    // Shrinks the size to what the display the window opens on can show (a remembered window
    // from a bigger screen, or a file edited by hand).
    bool fit_to_display = false;
    bool offscreen = false;
    bool vsync = true;  // windows only; an offscreen surface never waits
    bool gles = false;  // ask for a GLES 3.0 context instead of desktop GL 3.3 core
    bool gamepads = true;  // open game controllers and follow their plugging in and out
    std::string title = "Skyhaul";
};

// The smallest window the UI is laid out for.
constexpr int min_window_width = 640, min_window_height = 360;

// Where a window is and how big it is while not fullscreen, to be remembered between runs.
struct WindowPlacement {
    int x = 0, y = 0, width = 1280, height = 720;
    bool fullscreen = false;
};

// Whether a display server is there to open a window on (X11 or Wayland).
bool display_available();

class Window : public GlSurface, public std::enable_shared_from_this<Window> {
public:
    // Null, with the reason in error, when no window or context can be made.
    static std::shared_ptr<Window> open(const WindowConfig& config, std::string& error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands the window's events to the engine in each input phase, and applies the engine's
    // keep-awake setting to the screen saver.
    void attach(Engine& engine);
    // One round of events into the engine (what the input phase calls).
    void pump(Engine& engine);

    bool offscreen() const;
    void set_fullscreen(bool on);
    bool fullscreen() const;
    // Waits for the screen's refresh before showing a frame (or not); false when the driver
    // will not (an offscreen surface never waits).
    bool set_vsync(bool on);
    // A new size while windowed, kept on the display it is on and centred where it was; in
    // fullscreen it is the size the window returns to.
    void set_window_size(int width, int height);
    WindowPlacement placement() const;
    // The GL context's renderer and version, e.g. "llvmpipe (LLVM 15.0.6, 256 bits), 4.5 ...".
    std::string gl_description() const;

    void* gl_proc_address(const char* name) const override;
    int drawable_width() const override;
    int drawable_height() const override;
    bool gles() const override;
    bool presents() const override;
    void present() override;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sky
