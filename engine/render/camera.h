#pragma once
// A perspective camera. Enabled cameras draw in order of depth (lowest first); each clears as
// its clear mode says, so a higher camera can draw over a lower one.
//
// Content fields: field_of_view (vertical, degrees), near_clip, far_clip,
// layer_cull_distances (up to 32 numbers, one per layer; 0 or missing: the far clip applies),
// culling_mask (bit per layer, -1 all), depth, clear_mode ("Color", "Depth", "Nothing"),
// clear_color.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/layers.h"
#include "engine/reflect/type_builder.h"

namespace sky {

class RenderSystem;

enum class ClearMode { Color, Depth, Nothing };

template <>
struct EnumNames<ClearMode> {
    static std::vector<std::string> names() { return {"Color", "Depth", "Nothing"}; }
};

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera : public Component {
    SKY_COMPONENT(Camera)
public:
    float field_of_view = 60;
    float near_clip = 0.3f;
    float far_clip = 1000;
    float depth = 0;
    int culling_mask = -1;
    ClearMode clear_mode = ClearMode::Color;
    Color clear_color{0.19f, 0.30f, 0.47f, 1};

    // Beyond this distance along the view (like the far clip), objects on that layer are not
    // drawn; 0 means the far clip.
    float layer_cull_distance(int layer) const;
    std::array<float, Layers::count> layer_cull_distances() const;
    void set_layer_cull_distances(const std::array<float, Layers::count>& distances);
    // The far distance that applies to a layer: its cull distance when set and nearer, else the
    // far clip.
    float far_for_layer(int layer) const;
    bool draws_layer(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<std::uint32_t>(culling_mask) >> layer) & 1u;
    }

    Mat4 view_matrix() const;
    Mat4 projection_matrix(float aspect) const;
    // Window pixels (origin top left) and distance along the view; z < 0 behind the camera.
    Vec3 world_to_screen_point(const Vec3& world, const Vec2& window_size) const;
    Ray screen_point_to_ray(const Vec2& pixel, const Vec2& window_size) const;

    // The enabled camera tagged "MainCamera", else the first enabled one; null when none.
    static Camera* main(Engine& engine);
    // The same among the cameras of this render system (for callers that keep it at hand).
    static Camera* main(const RenderSystem& render);

    void on_enable() override;
    void on_disable() override;
    static void declare(TypeBuilder<Camera>& t);

private:
    std::vector<float> cull_distances_;
};

}  // namespace sky
