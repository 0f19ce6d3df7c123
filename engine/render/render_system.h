#pragma once
// Drawing's part of the frame. Its visibility phase runs in every run mode: each enabled
// renderer is tested against each enabled camera (the camera's view, with the far distance of
// the renderer's layer) and told when that changes. Its draw phase hands the frame to the
// backend chosen at start: OpenGL on a window or offscreen surface, or the null backend of
// headless runs, which draws nothing. After the 3D view, the overlay (the UI) is drawn on top.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/engine.h"

namespace sky {

class Camera;
class DirectionalLight;
class Fog;
class GameObject;
class GlSurface;
class MaterialLibrary;
class Renderer;

namespace render_detail {
class RenderBackend;
struct FrameCamera;
struct FrameLighting;
}  // namespace render_detail

class RenderSystem : public EngineSystem {
public:
    // Installs the system (drawing nothing until use_gl) or returns the one already there.
    static RenderSystem& install(Engine& engine);
    // The installed system; one is installed first when there is none.
    static RenderSystem& of(Engine& engine);
    // The installed system or null; never installs.
    static RenderSystem* find(const Engine& engine);

    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    // Draws with OpenGL on this surface from now on. False, with the reason, when the context
    // lacks what the renderer needs or a shader does not build.
    bool use_gl(std::shared_ptr<GlSurface> surface, std::string& error);
    bool draws() const;
    // "null", or the GL renderer and version.
    std::string backend_name() const;

    MaterialLibrary& materials() { return *materials_; }

    // Enabled cameras on active objects, in the order they were enabled (they draw by depth).
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    std::uint64_t frames_drawn() const { return frames_drawn_; }

    // PNG of the next frame drawn, written when it is done. False (logged) when nothing draws.
    bool request_screenshot(const std::filesystem::path& file);
    // PNG of the last frame drawn, now. False (logged) when nothing was drawn.
    bool write_last_frame(const std::filesystem::path& file);

    // How far the frame's time lies between the last fixed step and the next (0..1): drawn
    // poses of interpolating bodies are blended by it.
    float step_blend() const;

    // Registration by the components themselves, while enabled on an active object.
    void add(Renderer& r);
    void remove(Renderer& r);
    void add(Camera& c);
    void remove(Camera& c);
    void add(DirectionalLight& l);
    void remove(DirectionalLight& l);
    void add(Fog& f);
    void remove(Fog& f);

    void visibility_phase() override;
    void draw_phase() override;

private:
    struct VisibilityChange {
        Ref<GameObject> object;
        bool visible;
    };
    void prepare_cameras();
    void prepare_lighting();
    void deliver(std::vector<VisibilityChange>& changes);
    void write_pending_screenshots();

    Engine& engine_;
    std::unique_ptr<MaterialLibrary> materials_;
    std::unique_ptr<render_detail::RenderBackend> backend_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Camera*> ordered_cameras_;
    std::vector<DirectionalLight*> lights_;
    std::vector<Fog*> fogs_;
    std::vector<render_detail::FrameCamera> frame_cameras_;
    std::unique_ptr<render_detail::FrameLighting> lighting_;
    std::vector<VisibilityChange> changes_;
    std::vector<VisibilityChange> delivering_;
    std::vector<std::filesystem::path> pending_screenshots_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t frames_drawn_ = 0;
    bool warned_camera_limit_ = false;
};

}  // namespace sky
