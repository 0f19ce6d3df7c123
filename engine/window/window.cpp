#include "engine/window/window.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/services/device.h"
#include "engine/window/window_impl.h"
#include "engine/window/window_input.h"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(SKYHAUL_X11)
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace sky {
namespace {

std::string sdl_error() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown error";
}

// SDL's video, with its GL library loaded, stays up from the first window to the end of the
// process: loading the GL driver again for each new window is slow, and the driver leaves
// behind what it allocated each time it is unloaded. Only a switch between the offscreen driver
// and a display restarts it.
bool gl_library_kept = false;

// Video that already runs is kept when its driver is of the wanted kind; otherwise it is shut down
// and started again with the driver hint changed.
bool start_video(bool offscreen, std::string& error) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* current = SDL_GetCurrentVideoDriver();
        if ((current && std::string(current) == "offscreen") == offscreen) return true;
        // The library reference goes before video does, and clearing the flag makes the next open
        // load it again.
        if (gl_library_kept) SDL_GL_UnloadLibrary();
        gl_library_kept = false;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Override priority wins even over a driver named in the environment. Resetting the hint hands
    // the choice back to the environment or to SDL's default.
    if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Touches stay touches and the mouse stays the mouse: each reaches the UI once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = (offscreen ? "the offscreen video driver did not start: " : "no display to open a window on: ") + sdl_error();
        return false;
    }
    return true;
}

// The size the display server gives the window, where SDL may believe another: with no window
// manager on X11 a switch to fullscreen is never carried out (a window manager does that), yet
// SDL reports the screen's size. There, a fullscreen window is put over its display here. False
// where there is nothing to ask (not X11).
bool real_window_size(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(SKYHAUL_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, info.info.x11.window, &a) || a.width <= 0 || a.height <= 0) return false;
    w = a.width;
    h = a.height;
    SDL_Rect screen;
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) &&
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) == 0 && (w != screen.w || h != screen.h)) {
        // With a window manager this asks for what it is doing anyway; with none it is the switch.
        XMoveResizeWindow(display, info.info.x11.window, screen.x, screen.y, static_cast<unsigned>(screen.w),
                          static_cast<unsigned>(screen.h));
        XSync(display, False);
        if (XGetWindowAttributes(display, info.info.x11.window, &a) && a.width > 0 && a.height > 0) {
            w = a.width;
            h = a.height;
        }
    }
    return true;
#else
    (void)window, (void)w, (void)h;
    return false;
#endif
}

// Whether a window's top-left corner at (x, y) would be on one of the screens.
bool on_a_display(int x, int y) {
    // The corner must lie at least 64 units inside the right and bottom edges, so that some of the
    // window can be seen. On a 1920 x 1080 screen at (0, 0), x may be 0 to 1855 and y 0 to 1015.
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0 && x >= r.x && y >= r.y && x < r.x + r.w - 64 && y < r.y + r.h - 64)
            return true;
    }
    return false;
}

// The usable part of the display holding (x, y), else of the first display; false when SDL
// knows of none.
bool usable_bounds_at(std::optional<int> x, std::optional<int> y, SDL_Rect& out) {
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; x && y && i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0 && *x >= r.x && *y >= r.y && *x < r.x + r.w && *y < r.y + r.h)
            return SDL_GetDisplayUsableBounds(i, &out) == 0;
    }
    return n > 0 && SDL_GetDisplayUsableBounds(0, &out) == 0;
}

}  // namespace

#ifdef __EMSCRIPTEN__
bool display_available() { return true; }  // the page's canvas
#else
bool display_available() {
    auto set = [](const char* v) { return v && *v; };
    return set(std::getenv("DISPLAY")) || set(std::getenv("WAYLAND_DISPLAY"));
}
#endif

// The context goes before the window it was made for. Either may be null when open gave up early.
Window::Impl::~Impl() {
    pads.reset();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
}

void Window::Impl::refresh_size() {
    SDL_GL_GetDrawableSize(window, &drawable_w, &drawable_h);
    SDL_GetWindowSize(window, &window_w, &window_h);
    int real_w = 0, real_h = 0;
    if (!offscreen && real_window_size(window, real_w, real_h) && (real_w != window_w || real_h != window_h) && window_w > 0 &&
        window_h > 0) {
        // Draw into the window as it is: SDL's size would put part of the frame off its edges.
        drawable_w = drawable_w * real_w / window_w;
        drawable_h = drawable_h * real_h / window_h;
        window_w = real_w;
        window_h = real_h;
    }
    if (!offscreen && !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) {
        windowed.width = window_w;
        windowed.height = window_h;
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
            frame_left = left;
            frame_top = top;
        }
    }
}

void Window::Impl::toggle_fullscreen() {
    if (offscreen) return;
    const bool on = !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    // Copied before the switch, because refresh_size below may overwrite windowed with whatever
    // the window reports in the middle of the change.
    const WindowPlacement keep = windowed;
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::info("fullscreen could not be switched: " + sdl_error());
    if (!on) {
        // Back to the window as it was; without a window manager nobody else restores it.
        SDL_SetWindowSize(window, keep.width, keep.height);
        SDL_SetWindowPosition(window, keep.x, keep.y);
    }
    refresh_size();
    // Puts the remembered placement back over anything refresh_size has just recorded.
    windowed = keep;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::shared_ptr<Window> Window::open(const WindowConfig& config, std::string& error) {
    if (!config.offscreen && !display_available()) {
        error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    if (!start_video(config.offscreen, error)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->offscreen = config.offscreen;
    impl->gles = config.gles;

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, config.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, config.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!gl_library_kept) {
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            error = "no OpenGL library: " + sdl_error();
            return nullptr;
        }
        gl_library_kept = true;
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.offscreen) flags |= SDL_WINDOW_HIDDEN;
    else {
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    int width = config.width, height = config.height;
    std::optional<int> x = config.x, y = config.y;
    if (x && y && !on_a_display(*x, *y)) x = y = std::nullopt;  // that screen is gone
    if (!config.offscreen) {
        SDL_Rect usable;
        if (config.fit_to_display && usable_bounds_at(x, y, usable)) {
            width = std::min(width, usable.w);
            height = std::min(height, usable.h);
            // Kept whole on that display.
            if (x && y) {
                x = std::clamp(*x, usable.x, std::max(usable.x, usable.x + usable.w - width));
                y = std::clamp(*y, usable.y, std::max(usable.y, usable.y + usable.h - height));
            }
        }
        width = std::max(width, min_window_width);
        height = std::max(height, min_window_height);
    }
    impl->window = SDL_CreateWindow(config.title.c_str(), x.value_or(SDL_WINDOWPOS_CENTERED),
                                    y.value_or(SDL_WINDOWPOS_CENTERED), width, height, flags);
    if (!impl->window) {
        error = (config.offscreen ? "no offscreen surface: " : "no window could be opened: ") + sdl_error();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL ") + (config.gles ? "ES 3.0" : "3.3 core") + " context: " + sdl_error();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (!config.offscreen && config.vsync && SDL_GL_SetSwapInterval(1) != 0)
        Log::info("vsync is not available here: " + sdl_error());
    if (config.offscreen || !config.vsync) SDL_GL_SetSwapInterval(0);
    if (!config.offscreen) SDL_SetWindowMinimumSize(impl->window, min_window_width, min_window_height);
    impl->refresh_size();
    impl->windowed = {x.value_or(0), y.value_or(0), width, height, config.fullscreen};
    if (!config.fullscreen) SDL_GetWindowPosition(impl->window, &impl->windowed.x, &impl->windowed.y);
    if (config.gamepads) {
        impl->pads = std::make_unique<PadDevices>();
        std::string why;
        if (!impl->pads->start(why)) {
            Log::info(why);
            impl->pads.reset();
        }
    }
    return std::shared_ptr<Window>(new Window(std::move(impl)));
}

void Window::attach(Engine& engine) {
    // Sets the pointer area at once; afterwards pump changes it only when a size event arrives.
    engine.pointers().window_size = Vec2(static_cast<float>(impl_->drawable_w), static_cast<float>(impl_->drawable_h));
    engine.add_system<WindowInput>(engine, shared_from_this());
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(impl_->window), &ddpi, nullptr, nullptr) == 0)
        engine.device().set_screen_dpi(ddpi);
    // The hook captures nothing, so it may outlive this window; it does nothing once video is
    // down.
    engine.device().set_keep_awake_hook([](bool awake) {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        if (awake) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    });
}

bool Window::offscreen() const { return impl_->offscreen; }

bool Window::fullscreen() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::set_fullscreen(bool on) {
    // toggle_fullscreen flips the state, so it is called only when the state differs. For an
    // offscreen surface it returns without a change.
    if (on != fullscreen()) impl_->toggle_fullscreen();
}

bool Window::set_vsync(bool on) {
    if (impl_->offscreen) return false;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) == 0) return true;
    Log::info("vsync cannot be switched here: " + sdl_error());
    return false;
}

void Window::set_window_size(int width, int height) {
    if (impl_->offscreen) return;
    width = std::max(width, min_window_width);
    height = std::max(height, min_window_height);
    if (fullscreen()) {
        impl_->windowed.width = width;
        impl_->windowed.height = height;
        return;
    }
    SDL_Rect usable{};
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
    }
    int x = 0, y = 0, old_w = 0, old_h = 0;
    SDL_GetWindowPosition(impl_->window, &x, &y);
    SDL_GetWindowSize(impl_->window, &old_w, &old_h);
    SDL_SetWindowSize(impl_->window, width, height);
    SDL_SetWindowPosition(impl_->window, x + (old_w - width) / 2, y + (old_h - height) / 2);
    impl_->refresh_size();
}

WindowPlacement Window::placement() const {
    if (!impl_->offscreen && !fullscreen()) impl_->refresh_size();
    WindowPlacement p = impl_->windowed;
    p.fullscreen = fullscreen();
    // Where the frame's corner is, which is where the next start asks for the window to go: the
    // inside's corner would move the window down and right by its frame at every start.
    p.x -= impl_->frame_left;
    p.y -= impl_->frame_top;
    return p;
}

std::string Window::gl_description() const {
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time through SDL, so no GL header or direct link is needed. The context
    // must be current, as glGetString gives null without one, shown here as "?".
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get) return "?";
    const unsigned int renderer = 0x1F01, version = 0x1F02;  // GL_RENDERER, GL_VERSION
    auto s = [&](unsigned int what) {
        const unsigned char* v = get(what);
        return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
    };
    return s(renderer) + ", " + s(version);
}

void* Window::gl_proc_address(const char* name) const { return SDL_GL_GetProcAddress(name); }
int Window::drawable_width() const { return impl_->drawable_w; }
int Window::drawable_height() const { return impl_->drawable_h; }
bool Window::gles() const { return impl_->gles; }
bool Window::presents() const { return !impl_->offscreen; }
void Window::present() { SDL_GL_SwapWindow(impl_->window); }

}  // namespace sky
