#pragma once
// Drawing's part of the frame. Its visibility phase runs in every run mode: each enabled
// renderer is tested against each enabled camera (the camera's view, with the far distance of
// the renderer's layer) and told when that changes. Its draw phase hands the frame to the
// backend chosen at start: OpenGL on a window or offscreen surface, or the null backend of
// headless runs, which draws nothing. After the 3D view, the overlay (the UI) is drawn on top.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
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
class Rigidbody;

namespace render_detail {
class RenderBackend;
class StaticGrid;
struct CameraCull;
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

    // The 3D view is drawn at this fraction of the frame's width and height (0.25..1) and
    // stretched over it; the UI is drawn at full size. For machines too slow for their screen.
    void set_render_scale(float scale);
    float render_scale() const { return render_scale_; }

    MaterialLibrary& materials() { return *materials_; }

    // Enabled cameras on active objects, in the order they were enabled (they draw by depth).
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    // Of those, the ones standing still, kept in the spatial grid rather than tested one by one.
    std::size_t still_renderer_count() const;
    std::uint64_t frames_drawn() const { return frames_drawn_; }

    // PNG of the next frame drawn, written when it is done; done, if given, then hears whether
    // it was written (and why not). False (logged) when nothing draws.
    using ScreenshotDone = std::function<void(bool written, const std::string& why)>;
    bool request_screenshot(const std::filesystem::path& file, ScreenshotDone done = {});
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
        int order = 0;  // the renderer's place in renderers_: a pass reports in that order
    };
    friend class Renderer;
    struct BodyPose {
        const Rigidbody* body;
        Mat4 blended;  // the body's own drawn matrix
        Mat4 carry;    // from its transform's world to where it is drawn
    };
    const BodyPose& pose_of(const Rigidbody& body, float blend);
    void place(Renderer& r, float blend);
    // Still renderers: filed in the grid once their box has stayed for a pass, taken out when
    // their transform (or body, or layer) tells them they may have moved.
    void moved(Renderer& r);
    void take_out_of_grid(Renderer& r);
    void settle(Renderer& r);
    void recheck_bodies();
    void test_loose(const render_detail::CameraCull* culls, std::size_t count, float blend);
    void test_still(const render_detail::CameraCull* culls, std::size_t count);
    void report(Renderer& r, bool seen);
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
    std::vector<VisibilityChange> pass_changes_;
    std::unique_ptr<render_detail::StaticGrid> grid_;
    std::vector<Renderer*> loose_;          // tested one by one each pass
    std::vector<Renderer*> evicted_;        // grid renderers that may have moved
    std::vector<Renderer*> settling_;       // to be filed at the end of the pass
    std::uint64_t grid_epoch_ = 0;  // hierarchy epoch the grid's bodies were checked at
    std::vector<BodyPose> body_poses_;  // this pass's, of the interpolating bodies met so far
    std::vector<VisibilityChange> delivering_;
    struct PendingScreenshot {
        std::filesystem::path file;
        ScreenshotDone done;
    };
    std::vector<PendingScreenshot> pending_screenshots_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t frames_drawn_ = 0;
    float render_scale_ = 1;
    bool warned_camera_limit_ = false;
};

}  // namespace sky
