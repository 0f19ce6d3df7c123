#pragma once
// What the GL renderer needs of whatever made its context (the window, or the offscreen
// surface): the entry points, the drawable size and a way to show a finished frame.
namespace sky {

class GlSurface {
public:
    virtual ~GlSurface() = default;
    // Address of a GL function in the current context; null when it has none.
    virtual void* gl_proc_address(const char* name) const = 0;
    // Pixels of the surface drawn to (may differ from window points on high-DPI screens).
    virtual int drawable_width() const = 0;
    virtual int drawable_height() const = 0;
    // True when the context speaks GLES 3.0 rather than desktop GL 3.3 core.
    virtual bool gles() const = 0;
    // False offscreen: frames stay in the renderer's own buffer and nothing is shown.
    virtual bool presents() const = 0;
    // Shows the frame in the default framebuffer (waits for vsync when it is on).
    virtual void present() = 0;
};

}  // namespace sky
