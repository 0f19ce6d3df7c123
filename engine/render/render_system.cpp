#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/fog.h"
#include "engine/render/frustum.h"
#include "engine/render/light.h"
#include "engine/render/material_library.h"
#include "engine/render/png_file.h"
#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"

namespace sky {
namespace {

constexpr int max_cameras = 32;  // one bit each in Renderer::camera_mask

template <class T>
void add_once(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void erase_one(std::vector<T*>& list, T& item) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it != list.end()) list.erase(it);
}

Vec3 rgb(const Color& c, float k = 1) { return Vec3(c.r, c.g, c.b) * k; }

// Where a renderer is drawn: its transform, unless it rides on a body that interpolates; then
// the body's pose blended between the last two fixed steps carries it.
Mat4 drawn_world(const Renderer& r, float blend) {
    Mat4 world = r.transform().local_to_world();
    const Rigidbody* body = r.game_object().get_component_in_parent<Rigidbody>();
    if (!body || !body->interpolate() || !body->is_active_and_enabled()) return world;
    const Transform& bt = body->transform();
    Mat4 blended = trs_matrix(body->interpolated_position(blend), body->interpolated_rotation(blend), bt.lossy_scale());
    if (&bt == &r.transform()) return blended;
    return blended * glm::inverse(bt.local_to_world()) * world;
}

}  // namespace

RenderSystem& RenderSystem::install(Engine& engine) {
    if (RenderSystem* rs = find(engine)) return *rs;
    return engine.add_system<RenderSystem>(engine);
}

RenderSystem& RenderSystem::of(Engine& engine) { return install(engine); }

RenderSystem* RenderSystem::find(const Engine& engine) { return engine.system<RenderSystem>(); }

RenderSystem::RenderSystem(Engine& engine)
    : engine_(engine),
      materials_(std::make_unique<MaterialLibrary>(engine)),
      backend_(std::make_unique<render_detail::NullBackend>()),
      lighting_(std::make_unique<render_detail::FrameLighting>()) {}

RenderSystem::~RenderSystem() = default;

bool RenderSystem::use_gl(std::shared_ptr<GlSurface> surface, std::string& error) {
    auto gl = render_detail::make_gl_backend(std::move(surface), error);
    if (!gl) return false;
    backend_ = std::move(gl);
    Log::info("drawing with " + backend_->name());
    return true;
}

bool RenderSystem::draws() const { return backend_->draws(); }
std::string RenderSystem::backend_name() const { return backend_->name(); }

void RenderSystem::add(Renderer& r) {
    if (r.index_ >= 0) return;
    r.index_ = static_cast<int>(renderers_.size());
    renderers_.push_back(&r);
}

void RenderSystem::remove(Renderer& r) {
    if (r.index_ < 0) return;
    // Swap with the last: order does not matter, the draw sorts its own lists.
    auto i = static_cast<std::size_t>(r.index_);
    renderers_[i] = renderers_.back();
    renderers_[i]->index_ = static_cast<int>(i);
    renderers_.pop_back();
    r.index_ = -1;
    r.camera_mask_ = 0;
    if (r.visible_) {
        r.visible_ = false;
        changes_.push_back({Ref<GameObject>(&r.game_object()), false});
    }
}

void RenderSystem::add(Camera& c) { add_once(cameras_, c); }
void RenderSystem::remove(Camera& c) {
    erase_one(cameras_, c);
    erase_one(ordered_cameras_, c);
}
void RenderSystem::add(DirectionalLight& l) { add_once(lights_, l); }
void RenderSystem::remove(DirectionalLight& l) { erase_one(lights_, l); }
void RenderSystem::add(Fog& f) { add_once(fogs_, f); }
void RenderSystem::remove(Fog& f) { erase_one(fogs_, f); }

float RenderSystem::step_blend() const {
    const Clock& c = engine_.time();
    double since = c.frame_time() - static_cast<double>(c.fixed_step_count()) * Clock::fixed_step;
    return static_cast<float>(std::clamp(since / Clock::fixed_step, 0.0, 1.0));
}

void RenderSystem::prepare_cameras() {
    // By depth, ties in the order they were enabled. An insertion sort: few cameras, and
    // std::stable_sort would allocate a buffer every frame.
    ordered_cameras_ = cameras_;
    for (std::size_t i = 1; i < ordered_cameras_.size(); ++i)
        for (std::size_t j = i; j > 0 && ordered_cameras_[j]->depth < ordered_cameras_[j - 1]->depth; --j)
            std::swap(ordered_cameras_[j], ordered_cameras_[j - 1]);
    if (ordered_cameras_.size() > static_cast<std::size_t>(max_cameras)) {
        if (!warned_camera_limit_) Log::warning("more than 32 cameras are enabled; the rest do not draw");
        warned_camera_limit_ = true;
        ordered_cameras_.resize(max_cameras);
    }
    Vec2 size = engine_.pointers().window_size;
    float aspect = size.y > 0 ? size.x / size.y : 16.0f / 9.0f;
    frame_cameras_.resize(ordered_cameras_.size());
    for (std::size_t i = 0; i < ordered_cameras_.size(); ++i) {
        const Camera& cam = *ordered_cameras_[i];
        render_detail::FrameCamera& fc = frame_cameras_[i];
        const Transform& t = cam.transform();
        Quat q = t.rotation();
        fc.bit = 1u << i;
        fc.view = {t.position(), q * vec3_right, q * vec3_up, q * vec3_forward};
        fc.view_proj = cam.projection_matrix(aspect) * cam.view_matrix();
        fc.clear_mode = cam.clear_mode;
        fc.clear_color = cam.clear_color;
    }
}

void RenderSystem::prepare_lighting() {
    render_detail::FrameLighting& l = *lighting_;
    l = {};
    if (!lights_.empty()) {
        const DirectionalLight& sun = *lights_.front();
        l.has_light = true;
        Vec3 along = sun.transform().forward();
        l.to_light = glm::length(along) > 0 ? -glm::normalize(along) : Vec3(0, 1, 0);
        l.light_color = rgb(sun.color, sun.intensity);
        l.ambient = rgb(sun.ambient);
    }
    if (!fogs_.empty()) {
        const Fog& f = *fogs_.front();
        l.fog_mode = 1 + static_cast<int>(f.mode);
        l.fog_color = f.color;
        l.fog_start = f.start;
        l.fog_end = f.end;
        l.fog_density = f.density;
    }
}

void RenderSystem::visibility_phase() {
    prepare_cameras();
    prepare_lighting();
    Frustum frusta[max_cameras];
    for (std::size_t i = 0; i < frame_cameras_.size(); ++i) {
        const auto& fc = frame_cameras_[i];
        frusta[i] = Frustum::from(fc.view_proj, fc.view.position, fc.view.forward);
    }
    const float blend = step_blend();
    for (Renderer* r : renderers_) {
        r->world_ = drawn_world(*r, blend);
        r->bounds_ = r->compute_bounds(r->world_);
        int layer = r->game_object().layer();
        std::uint32_t mask = 0;
        for (std::size_t i = 0; i < frame_cameras_.size(); ++i) {
            const Camera& cam = *ordered_cameras_[i];
            if (!cam.draws_layer(layer)) continue;
            if (frusta[i].intersects(r->bounds_, cam.far_for_layer(layer))) mask |= frame_cameras_[i].bit;
        }
        r->camera_mask_ = mask;
        bool seen = mask != 0;
        if (seen != r->visible_) {
            r->visible_ = seen;
            changes_.push_back({Ref<GameObject>(&r->game_object()), seen});
        }
    }
    deliver(changes_);
}

void RenderSystem::deliver(std::vector<VisibilityChange>& changes) {
    // Callbacks may enable, disable or move renderers; those changes queue for the next pass.
    delivering_.swap(changes);
    for (const VisibilityChange& ch : delivering_) {
        GameObject* o = ch.object.get();
        if (!o || !o->active_in_hierarchy()) continue;
        for (std::size_t i = 0; i < o->components().size(); ++i) {
            Component* c = o->components()[i].get();
            if (!c->is_active_and_enabled()) continue;
            if (ch.visible) c->on_became_visible();
            else c->on_became_invisible();
        }
    }
    delivering_.clear();
}

void RenderSystem::draw_phase() {
    if (!backend_->draws()) return;
    render_detail::FrameInput frame{frame_cameras_, renderers_, *lighting_, engine_.overlay()};
    backend_->draw(frame);
    ++frames_drawn_;
    if (!pending_screenshots_.empty()) write_pending_screenshots();
}

void RenderSystem::write_pending_screenshots() {
    int w = 0, h = 0;
    bool have = backend_->read_pixels(pixels_, w, h);
    for (const auto& file : pending_screenshots_) {
        std::string why = have ? "" : "the frame could not be read back";
        if (!have || !write_png(file, w, h, pixels_, why)) Log::error("screenshot " + file.string() + " not written: " + why);
        else Log::info("screenshot " + file.string());
    }
    pending_screenshots_.clear();
}

bool RenderSystem::request_screenshot(const std::filesystem::path& file) {
    if (!backend_->draws()) {
        Log::error("no screenshot " + file.string() + ": this run draws nothing");
        return false;
    }
    pending_screenshots_.push_back(file);
    return true;
}

bool RenderSystem::write_last_frame(const std::filesystem::path& file) {
    if (!backend_->draws() || frames_drawn_ == 0) {
        Log::error("no screenshot " + file.string() + ": " + (backend_->draws() ? "no frame was drawn" : "this run draws nothing"));
        return false;
    }
    int w = 0, h = 0;
    std::string why = "the frame could not be read back";
    if (!backend_->read_pixels(pixels_, w, h) || !write_png(file, w, h, pixels_, why)) {
        Log::error("screenshot " + file.string() + " not written: " + why);
        return false;
    }
    return true;
}

}  // namespace sky
