#pragma once
// Inside the render system: what one frame hands the backend that draws it, and the backends
// (GL, and the null one of headless runs, which draws nothing).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/draw_geometry.h"
#include "engine/render/overlay.h"

namespace sky {

class GlSurface;
class Renderer;

namespace render_detail {

// One enabled camera of this frame, in depth order; bit is its bit in Renderer::camera_mask.
struct FrameCamera {
    std::uint32_t bit = 0;
    Mat4 view_proj{1.0f};
    ViewInfo view;
    ClearMode clear_mode = ClearMode::Color;
    Color clear_color;
};

struct FrameLighting {
    bool has_light = false;
    Vec3 to_light{0, 1, 0};  // unit vector toward the light
    Vec3 light_color{1, 1, 1};
    Vec3 ambient{1, 1, 1};
    int fog_mode = 0;  // 0 none, 1 linear, 2 exponential, 3 exponential squared
    Color fog_color;
    float fog_start = 0, fog_end = 1, fog_density = 0;
};

struct FrameInput {
    const std::vector<FrameCamera>& cameras;
    const std::vector<Renderer*>& renderers;
    const FrameLighting& lighting;
    const Overlay& overlay;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual std::string name() const = 0;
    virtual bool draws() const = 0;
    virtual void draw(const FrameInput& frame) {}
    // The last frame drawn, RGBA rows top to bottom; false when nothing was drawn yet.
    virtual bool read_pixels(std::vector<std::uint8_t>& rgba, int& width, int& height) { return false; }
    // The 3D view's share of the frame's pixels on each side (0.25..1); the UI stays full size.
    virtual void set_scene_scale(float scale) {}
};

class NullBackend : public RenderBackend {
public:
    std::string name() const override { return "null"; }
    bool draws() const override { return false; }
};

// Null, with the reason in error, when the context cannot run the renderer.
std::unique_ptr<RenderBackend> make_gl_backend(std::shared_ptr<GlSurface> surface, std::string& error);

}  // namespace render_detail
}  // namespace sky
