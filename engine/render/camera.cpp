/*
 * Turns a camera's settings and its object's transform into view and projection matrices, and uses
 * these to map world points to window pixels and pixels back to rays. Matrices are rebuilt on
 * every call, so changes to the transform or clip settings need no refresh step. Enabling enters
 * the camera in the render system's list, which the main-camera lookup searches; disabling takes
 * it out.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/clip_space.h"
#include "engine/render/render_system.h"

namespace sky {

SKY_REGISTER_COMPONENT(Camera)

void Camera::declare(TypeBuilder<Camera>& t) {
    SKY_FIELD(t, field_of_view);
    SKY_FIELD(t, near_clip);
    SKY_FIELD(t, far_clip);
    t.field("layer_cull_distances", &Camera::cull_distances_);
    SKY_FIELD(t, culling_mask);
    SKY_FIELD(t, depth);
    SKY_FIELD(t, clear_mode);
    SKY_FIELD(t, clear_color);
}

float Camera::layer_cull_distance(int layer) const {
    // The stored list may be shorter than the layer count; a layer outside it reads as 0, meaning
    // no distance of its own.
    if (layer < 0 || layer >= static_cast<int>(cull_distances_.size())) return 0;
    return cull_distances_[static_cast<std::size_t>(layer)];
}

std::array<float, Layers::count> Camera::layer_cull_distances() const {
    std::array<float, Layers::count> out{};
    for (int i = 0; i < Layers::count; ++i) out[static_cast<std::size_t>(i)] = layer_cull_distance(i);
    return out;
}

void Camera::set_layer_cull_distances(const std::array<float, Layers::count>& distances) {
    cull_distances_.assign(distances.begin(), distances.end());
}

float Camera::far_for_layer(int layer) const {
    float d = layer_cull_distance(layer);
    // A layer can only shorten the view: with far_clip 1000, a distance of 50 gives 50, while 0 or
    // 1500 gives 1000.
    return d > 0 && d < far_clip ? d : far_clip;
}

Mat4 Camera::view_matrix() const { return view_from_world(transform().position(), transform().rotation()); }

Mat4 Camera::projection_matrix(float aspect) const { return clip_from_view(field_of_view, aspect, near_clip, far_clip); }

Vec3 Camera::world_to_screen_point(const Vec3& world, const Vec2& window_size) const {
    float aspect = window_size.y > 0 ? window_size.x / window_size.y : 1.0f;
    Vec4 view = view_matrix() * Vec4(world, 1.0f);
    Vec4 clip = projection_matrix(aspect) * view;
    // Keeps the divide finite for points level with the camera, where w is near 0.
    float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    Vec2 ndc(clip.x / w, clip.y / w);
    // Pixel y runs downwards, so ndc y is flipped: in an 800x600 window, ndc (0, 1) lands on (400,
    // 0).
    return {(ndc.x * 0.5f + 0.5f) * window_size.x, (0.5f - ndc.y * 0.5f) * window_size.y, view.z};
}

Ray Camera::screen_point_to_ray(const Vec2& pixel, const Vec2& window_size) const {
    float aspect = window_size.y > 0 ? window_size.x / window_size.y : 1.0f;
    Vec2 ndc(pixel.x / std::max(window_size.x, 1.0f) * 2.0f - 1.0f, 1.0f - pixel.y / std::max(window_size.y, 1.0f) * 2.0f);
    Mat4 inv = glm::inverse(projection_matrix(aspect) * view_matrix());
    Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
    Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
    return {pa, glm::normalize(pb - pa)};
}

Camera* Camera::main(Engine& engine) {
    RenderSystem* rs = RenderSystem::find(engine);
    return rs ? main(*rs) : nullptr;
}

// The first tagged camera in list order wins, else the first camera; null when the list is empty.
Camera* Camera::main(const RenderSystem& render) {
    Camera* first = nullptr;
    for (Camera* c : render.cameras()) {
        if (c->game_object().compare_tag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::on_enable() { RenderSystem::of(engine()).add(*this); }
void Camera::on_disable() {
    if (RenderSystem* rs = RenderSystem::find(engine())) rs->remove(*this);
}

}  // namespace sky
