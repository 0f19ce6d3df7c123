/*
 * Works out each frame which cameras see which renderers, tells the objects' components when that
 * changes, and hands the frame to a backend. visibility_phase fills the camera and lighting
 * records and the renderers' camera masks; draw_phase passes them on as they stand, so it has to
 * come second. A registered renderer is either in the loose list, placed and tested one by one
 * each pass, or in the grid of still ones. It starts loose, settles once its box stops changing,
 * and returns when moved() queues it. Its positions in these containers are kept on the renderer,
 * so leaving needs no search.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/camera_cull.h"
#include "engine/render/fog.h"
#include "engine/render/frustum.h"
#include "engine/render/light.h"
#include "engine/render/material_library.h"
#include "engine/render/png_file.h"
#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/static_grid.h"
#include "engine/core/layers.h"

namespace sky {
namespace {

constexpr int max_cameras = 32;  // one bit each in Renderer::camera_mask

// Appends, so the lists stay in the order things were enabled. The depth ties in prepare_cameras
// and the choice of light and fog rest on that order.
template <class T>
void add_once(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

// Closes the gap instead of swapping with the last, to keep the order of enabling; an item not in
// the list is ignored.
template <class T>
void erase_one(std::vector<T*>& list, T& item) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it != list.end()) list.erase(it);
}

Vec3 rgb(const Color& c, float k = 1) { return Vec3(c.r, c.g, c.b) * k; }

}  // namespace

// Where a renderer rides on a body that interpolates, the body's pose blended between the last
// two fixed steps carries it: the blended pose, and what carries the body's children from where
// the body stands to where it is drawn. Made once a pass for each body, whichever of its
// renderers asks first.
const RenderSystem::BodyPose& RenderSystem::pose_of(const Rigidbody& body, float blend) {
    // A plain search over the bodies met so far this pass. test_loose empties the list before each
    // pass, since a pose holds for one blend value only.
    for (const BodyPose& p : body_poses_)
        if (p.body == &body) return p;
    const Transform& bt = body.transform();
    BodyPose& p = body_poses_.emplace_back();
    p.body = &body;
    p.blended = trs_matrix(body.interpolated_position(blend), body.interpolated_rotation(blend), bt.lossy_scale());
    // Undoes the body's standing pose, then applies the drawn one. With no turn and equal scale, a
    // body standing at x = 10 but drawn at 9.5 gives a shift of -0.5, so a child at x = 12 is
    // drawn at 11.5.
    p.carry = p.blended * glm::inverse(bt.local_to_world());
    return p;
}

// The renderer's drawn matrix and world box, remade only when what they follow has changed: the
// body above it (looked for again only after the hierarchy changed), its transform, its shape.
void RenderSystem::place(Renderer& r, float blend) {
    const std::uint64_t epoch = GameObject::hierarchy_epoch();
    if (r.body_epoch_ != epoch) {
        r.body_ = r.game_object().get_component_in_parent<Rigidbody>();
        r.body_epoch_ = epoch;
    }
    // A blended body changes the drawn pose between fixed steps while the transform's own stamp
    // stays the same, so this path remakes matrix and box on each call.
    if (r.body_ && r.body_->interpolate() && r.body_->is_active_and_enabled()) {
        const BodyPose& pose = pose_of(*r.body_, blend);
        // A renderer on the body's own object takes the blended pose directly; one further down is
        // moved along by carry.
        r.world_ = &r.body_->transform() == &r.transform() ? pose.blended : pose.carry * r.transform().local_to_world();
        r.bounds_ = r.compute_bounds(r.world_);
        r.bounds_stamp_ = 0;  // no transform stamp is 0: the next unblended pass remakes it
        return;
    }
    const std::uint64_t stamp = r.transform().world_stamp();
    const int shape = r.shape_key();
    // A negative shape key means the shape cannot be compared, so the box is remade each time.
    // Otherwise both stamp and shape must match: a mesh switched from Box (0) to Sphere (4) gets a
    // new box without having moved.
    if (shape >= 0 && stamp == r.bounds_stamp_ && shape == r.bounds_shape_) return;
    r.world_ = r.transform().local_to_world();
    r.bounds_ = r.compute_bounds(r.world_);
    r.bounds_stamp_ = stamp;
    r.bounds_shape_ = shape;
}

RenderSystem& RenderSystem::install(Engine& engine) {
    if (RenderSystem* rs = find(engine)) return *rs;
    return engine.add_system<RenderSystem>(engine);
}

RenderSystem& RenderSystem::of(Engine& engine) { return install(engine); }

RenderSystem* RenderSystem::find(const Engine& engine) { return engine.system<RenderSystem>(); }

// Starts with the null backend, so backend_ can be called without a null check and draws() is
// false until use_gl succeeds.
RenderSystem::RenderSystem(Engine& engine)
    : engine_(engine),
      materials_(std::make_unique<MaterialLibrary>(engine)),
      backend_(std::make_unique<render_detail::NullBackend>()),
      lighting_(std::make_unique<render_detail::FrameLighting>()),
      grid_(std::make_unique<render_detail::StaticGrid>()) {}

RenderSystem::~RenderSystem() {
    // Renderers can outlive the system at teardown: they stop reporting to it.
    for (Renderer* r : renderers_) {
        // The watch is cleared only when it is this renderer's own; another watcher on the same
        // transform is left in place.
        if (r->transform().watch() == r) r->transform().set_watch(nullptr);
        r->system_ = nullptr;
    }
}

// On failure the present backend stays in use and error holds the reason.
bool RenderSystem::use_gl(std::shared_ptr<GlSurface> surface, std::string& error) {
    auto gl = render_detail::make_gl_backend(std::move(surface), error);
    if (!gl) return false;
    backend_ = std::move(gl);
    // The scale may have been set before this backend existed, so it is passed on again here.
    backend_->set_scene_scale(render_scale_);
    Log::info("drawing with " + backend_->name());
    return true;
}

void RenderSystem::set_render_scale(float scale) {
    // The finite check comes first because clamp would let a NaN through. 0.1 becomes 0.25, 3
    // becomes 1, and infinity or NaN becomes 1.
    render_scale_ = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
    backend_->set_scene_scale(render_scale_);
}

bool RenderSystem::draws() const { return backend_->draws(); }
std::string RenderSystem::backend_name() const { return backend_->name(); }

void RenderSystem::add(Renderer& r) {
    // index_ is -1 while a renderer is not registered, so adding twice or removing twice does
    // nothing.
    if (r.index_ >= 0) return;
    r.index_ = static_cast<int>(renderers_.size());
    renderers_.push_back(&r);
    r.system_ = this;
    r.still_passes_ = 0;
    r.loose_index_ = static_cast<int>(loose_.size());
    loose_.push_back(&r);
}

void RenderSystem::remove(Renderer& r) {
    if (r.index_ < 0) return;
    // Swap with the last: order does not matter, the draw sorts its own lists.
    auto i = static_cast<std::size_t>(r.index_);
    renderers_[i] = renderers_.back();
    // When r is itself the last entry this writes r's own index, so setting it to -1 has to come
    // afterwards.
    renderers_[i]->index_ = static_cast<int>(i);
    renderers_.pop_back();
    r.index_ = -1;
    if (r.grid_.cell != -1) {
        Renderer* moved = nullptr;
        grid_->erase(r.grid_, moved);
        // The erase may fill the gap with another entry; that renderer takes over r's slot, so
        // r.grid_ must be read here before it is reset.
        if (moved) moved->grid_ = r.grid_;
        r.grid_ = {};
        if (r.transform().watch() == &r) r.transform().set_watch(nullptr);
    } else if (r.loose_index_ >= 0) {
        auto li = static_cast<std::size_t>(r.loose_index_);
        loose_[li] = loose_.back();
        loose_[li]->loose_index_ = static_cast<int>(li);
        loose_.pop_back();
        r.loose_index_ = -1;
    }
    // Without this the next visibility pass would go through a pointer to a renderer that has
    // left.
    if (r.evict_queued_) {
        std::erase(evicted_, &r);
        r.evict_queued_ = false;
    }
    r.system_ = nullptr;
    r.camera_mask_ = 0;
    if (r.visible_) {
        r.visible_ = false;
        // Not called back at once: it waits in changes_ and goes out at the next delivery, ahead
        // of that pass's own changes.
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

// How far the frame time lies past the last fixed step, as a share of one step. If a step were
// 0.02 s, then 50 steps done at frame time 1.015 would leave 0.015, a blend of 0.75. Clamped, so a
// frame more than a step ahead does not extrapolate.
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
    // The list is sorted by now, so the 32 lowest depths are the ones kept. Going past that would
    // shift a bit out of the 32-bit mask and overrun the culls array in visibility_phase.
    if (ordered_cameras_.size() > static_cast<std::size_t>(max_cameras)) {
        if (!warned_camera_limit_) Log::warning("more than 32 cameras are enabled; the rest do not draw");
        warned_camera_limit_ = true;
        ordered_cameras_.resize(max_cameras);
    }
    Vec2 size = engine_.pointers().window_size;
    // A window of no height would divide by zero; 16:9 stands in for it.
    float aspect = size.y > 0 ? size.x / size.y : 16.0f / 9.0f;
    frame_cameras_.resize(ordered_cameras_.size());
    for (std::size_t i = 0; i < ordered_cameras_.size(); ++i) {
        const Camera& cam = *ordered_cameras_[i];
        render_detail::FrameCamera& fc = frame_cameras_[i];
        const Transform& t = cam.transform();
        Quat q = t.rotation();
        // The bit follows the place in this frame's order, not the camera: the third one gets 4,
        // and a change of depth can give it another. Masks from different passes therefore need
        // not name the same cameras.
        fc.bit = 1u << i;
        fc.view = {t.position(), q * vec3_right, q * vec3_up, q * vec3_forward};
        fc.view_proj = cam.projection_matrix(aspect) * cam.view_matrix();
        fc.clear_mode = cam.clear_mode;
        fc.clear_color = cam.clear_color;
    }
}

void RenderSystem::prepare_lighting() {
    render_detail::FrameLighting& l = *lighting_;
    // Back to the defaults first, so a light or fog that has gone leaves nothing behind: no light,
    // white ambient, fog mode 0. Of several lights or fogs, the one enabled first counts.
    l = {};
    if (!lights_.empty()) {
        const DirectionalLight& sun = *lights_.front();
        l.has_light = true;
        Vec3 along = sun.transform().forward();
        // The light shines along its forward axis, so the direction toward it is the opposite. A
        // zero vector cannot be normalized and falls back to straight up.
        l.to_light = glm::length(along) > 0 ? -glm::normalize(along) : Vec3(0, 1, 0);
        l.light_color = rgb(sun.color, sun.intensity);
        l.ambient = rgb(sun.ambient);
    }
    if (!fogs_.empty()) {
        const Fog& f = *fogs_.front();
        // Shifted by one because 0 is kept for no fog.
        l.fog_mode = 1 + static_cast<int>(f.mode);
        l.fog_color = f.color;
        l.fog_start = f.start;
        l.fog_end = f.end;
        l.fog_density = f.density;
    }
}

using render_detail::CameraCull;

void RenderSystem::visibility_phase() {
    prepare_cameras();
    prepare_lighting();
    CameraCull culls[max_cameras];
    const std::size_t count = frame_cameras_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto& fc = frame_cameras_[i];
        const Camera& cam = *ordered_cameras_[i];
        CameraCull& c = culls[i];
        c.frustum = Frustum::from(fc.view_proj, fc.view.position, fc.view.forward);
        c.bit = fc.bit;
        c.layers = 0;
        c.far_max = 0;
        for (int l = 0; l < Layers::count; ++l) {
            c.far[l] = cam.far_for_layer(l);
            if (!cam.draws_layer(l)) continue;
            c.layers |= 1u << l;
            // Only layers the camera draws count here, so a long distance on a skipped layer does
            // not stretch the camera's overall reach.
            c.far_max = std::max(c.far_max, c.far[l]);
        }
    }
    pass_changes_.clear();
    // Has to run before the evicted list is emptied, since it adds to that list. Renderers taken
    // out of the grid below are then loose in time to be tested in this same pass.
    if (grid_epoch_ != GameObject::hierarchy_epoch()) recheck_bodies();
    for (Renderer* r : evicted_) {
        r->evict_queued_ = false;
        if (r->grid_.cell != -1) take_out_of_grid(*r);
    }
    evicted_.clear();
    test_loose(culls, count, step_blend());
    test_still(culls, count);
    // Settling waits until both tests are done: it reorders loose_, which test_loose is walking,
    // and these renderers already have their mask for this pass.
    for (Renderer* r : settling_) settle(*r);
    settling_.clear();
    // Reported in the order of the renderer list, whichever way each renderer was tested.
    std::sort(pass_changes_.begin(), pass_changes_.end(),
              [](const VisibilityChange& a, const VisibilityChange& b) { return a.order < b.order; });
    for (VisibilityChange& ch : pass_changes_) changes_.push_back(std::move(ch));
    pass_changes_.clear();
    // Comes last because callbacks may add, remove or move renderers, and by now no list of the
    // pass is being walked.
    deliver(changes_);
}

// Records a change only when seen flips; moving from one camera's view to another's is none.
// index_ serves as the sort key in visibility_phase.
void RenderSystem::report(Renderer& r, bool seen) {
    if (seen == r.visible_) return;
    r.visible_ = seen;
    pass_changes_.push_back({Ref<GameObject>(&r.game_object()), seen, r.index_});
}

void RenderSystem::test_loose(const CameraCull* culls, std::size_t count, float blend) {
    body_poses_.clear();
    for (Renderer* r : loose_) {
        // Read before place() may replace it; comparing the two afterwards shows whether the box
        // was kept.
        const std::uint64_t stamp = r->bounds_stamp_;
        place(*r, blend);
        const int layer = r->game_object().layer();
        std::uint32_t mask = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (culls[i].sees(layer, r->bounds_)) mask |= culls[i].bit;
        r->camera_mask_ = mask;
        report(*r, mask != 0);
        // Kept its box through two passes, follows no blended body: it stands still.
        r->still_passes_ = stamp != 0 && stamp == r->bounds_stamp_ ? r->still_passes_ + 1 : 0;
        // A shape that cannot be compared has its box remade every pass and so stays loose. So
        // does a renderer whose transform already has a watch, since settle() would replace it.
        if (r->still_passes_ >= 2 && r->bounds_shape_ >= 0 && !(r->body_ && r->body_->interpolate()) &&
            !r->transform().watch())
            settling_.push_back(r);
    }
}

void RenderSystem::test_still(const CameraCull* culls, std::size_t count) {
    // The grid hands back only the renderers whose cameras changed.
    for (const render_detail::StaticGrid::MaskChange& ch : grid_->update(culls, count)) {
        ch.renderer->camera_mask_ = ch.mask;
        report(*ch.renderer, ch.mask != 0);
    }
}

void RenderSystem::settle(Renderer& r) {
    // Out of the loose list (swap with its last), into the grid.
    auto i = static_cast<std::size_t>(r.loose_index_);
    loose_[i] = loose_.back();
    loose_[i]->loose_index_ = static_cast<int>(i);
    loose_.pop_back();
    r.loose_index_ = -1;
    // The current mask goes in with the box, so that later updates need to report only differences
    // from it. place() is not run for r while it is in the grid.
    r.grid_ = grid_->insert(&r, r.bounds_, r.game_object().layer(), r.camera_mask_);
    r.transform().set_watch(&r);
}

// The reverse of settle(). The count of still passes starts over, so a renderer that moves now and
// then has to prove itself again before it goes back.
void RenderSystem::take_out_of_grid(Renderer& r) {
    Renderer* moved = nullptr;
    grid_->erase(r.grid_, moved);
    if (moved) moved->grid_ = r.grid_;
    r.grid_ = {};
    if (r.transform().watch() == &r) r.transform().set_watch(nullptr);
    r.still_passes_ = 0;
    r.loose_index_ = static_cast<int>(loose_.size());
    loose_.push_back(&r);
}

// Only queues; the grid is changed in the next visibility pass. recheck_bodies calls this while
// walking the grid, where taking an entry out at once would alter what is being walked. The flag
// keeps a renderer moved many times in a frame from being queued twice.
void RenderSystem::moved(Renderer& r) {
    if (r.grid_.cell == -1 || r.evict_queued_) return;
    r.evict_queued_ = true;
    evicted_.push_back(&r);
}

void RenderSystem::recheck_bodies() {
    // A body may have come or gone above a still renderer: those that now ride on an
    // interpolating body are tested one by one again.
    grid_epoch_ = GameObject::hierarchy_epoch();
    grid_->for_each([&](const render_detail::StaticGrid::Entry& e) {
        Renderer* r = e.renderer;
        r->body_ = r->game_object().get_component_in_parent<Rigidbody>();
        r->body_epoch_ = grid_epoch_;
        // Asks only whether the body interpolates, not whether it is enabled as place() does.
        // test_loose uses the same rule, so a renderer sent back here does not settle again while
        // that holds.
        if (r->body_ && r->body_->interpolate()) moved(*r);
    });
}

std::size_t RenderSystem::still_renderer_count() const {
    std::size_t n = 0;
    grid_->for_each([&](const render_detail::StaticGrid::Entry&) { ++n; });
    return n;
}

void RenderSystem::deliver(std::vector<VisibilityChange>& changes) {
    // Callbacks may enable, disable or move renderers; those changes queue for the next pass.
    delivering_.swap(changes);
    for (const VisibilityChange& ch : delivering_) {
        GameObject* o = ch.object.get();
        // An object destroyed or switched off since the change was recorded gets no call; the
        // change is dropped, not kept for later.
        if (!o || !o->active_in_hierarchy()) continue;
        // By index, with the size read anew each time, because a callback may add components and
        // so invalidate an iterator.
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
    // Holds references, not copies, so it is good only for this call. The renderer list is the
    // full one; each renderer's camera mask says who sees it.
    render_detail::FrameInput frame{frame_cameras_, renderers_, *lighting_, engine_.overlay()};
    backend_->draw(frame);
    ++frames_drawn_;
    if (!pending_screenshots_.empty()) write_pending_screenshots();
}

void RenderSystem::write_pending_screenshots() {
    int w = 0, h = 0;
    // One read serves all the waiting requests. If it fails, each of them is still answered, with
    // the reason.
    bool have = backend_->read_pixels(pixels_, w, h);
    // Taken out first: a done may ask for another.
    std::vector<PendingScreenshot> pending;
    pending.swap(pending_screenshots_);
    for (const auto& [file, done] : pending) {
        std::string why = have ? "" : "the frame could not be read back";
        const bool written = have && write_png(file, w, h, pixels_, why);
        if (!written) Log::error("screenshot " + file.string() + " not written: " + why);
        else Log::info("screenshot " + file.string());
        if (done) done(written, why);
    }
}

// True means only that the request is queued; the result reaches done after the next drawn frame.
// When this returns false, done is not called.
bool RenderSystem::request_screenshot(const std::filesystem::path& file, ScreenshotDone done) {
    if (!backend_->draws()) {
        Log::error("no screenshot " + file.string() + ": this run draws nothing");
        return false;
    }
    pending_screenshots_.push_back({file, std::move(done)});
    return true;
}

// Writes at once from the frame already drawn, without waiting for another, so at least one must
// have been drawn.
bool RenderSystem::write_last_frame(const std::filesystem::path& file) {
    if (!backend_->draws() || frames_drawn_ == 0) {
        Log::error("no screenshot " + file.string() + ": " + (backend_->draws() ? "no frame was drawn" : "this run draws nothing"));
        return false;
    }
    int w = 0, h = 0;
    // Set beforehand for the case where the read fails and write_png is never reached; if the
    // write fails, write_png gives its own reason.
    std::string why = "the frame could not be read back";
    if (!backend_->read_pixels(pixels_, w, h) || !write_png(file, w, h, pixels_, why)) {
        Log::error("screenshot " + file.string() + " not written: " + why);
        return false;
    }
    return true;
}

}  // namespace sky
