// The world shader comes in variants (fog mode, fog per pixel or per corner, lighting per face
// or per pixel, textured or not): each one must still give the colour the one general formula
// gives. A wrong variant picked or built shows here as a wrong centre pixel.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/fog.h"
#include "engine/render/light.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "tests/engine/render/render_fixture.h"

namespace sky::test {
namespace {

enum class FogKind { None, Linear, Exponential, ExponentialSquared };

TEST_F(OffscreenRender, EveryShaderVariantGivesTheGeneralFormulasColour) {
    camera({0, 0, 0, 1});
    GameObject& sun = engine.create_object("Sun");
    auto& light = sun.add_component<DirectionalLight>();
    // Shining along +Z from behind the camera, at half strength: a face toward the camera gets
    // 0.2 + 0.5, and so does a sphere near its front point, whatever the pixel's small tilt.
    light.color = {0.5f, 0.5f, 0.5f, 1};
    light.ambient = {0.2f, 0.2f, 0.2f, 1};
    auto& fog = sun.add_component<Fog>();
    fog.color = {0, 0, 1, 1};

    auto texture = Texture::blank(2, 2, {1, 0.5f, 1, 1}, "lilac");
    texture->smooth = false;
    const Vec3 colour(1, 0.8f, 0.6f);
    // Each shape puts its nearest point `distance` from the camera at the centre pixel. Near and
    // large, fog is worked out per pixel; far and small beside its distance, per corner.
    struct Placement {
        float z, scale, distance, start, end, density;
    };
    const Placement placements[] = {{2, 4, 5, 2, 12, 0.1f}, {57, 6, 59, 0, 200, 0.005f}};

    for (const Placement& at_ : placements)
    for (PrimitiveMesh shape : {PrimitiveMesh::Box, PrimitiveMesh::Sphere})
        for (FogKind fog_kind : {FogKind::None, FogKind::Linear, FogKind::Exponential, FogKind::ExponentialSquared})
            for (bool lit : {false, true})
                for (bool textured : {false, true}) {
                    std::string name = std::string(at_.z > 10 ? "far " : "near ") +
                                       (shape == PrimitiveMesh::Box ? "box" : "sphere") + " fog " +
                                       std::to_string(static_cast<int>(fog_kind)) + (lit ? " lit" : " unlit") +
                                       (textured ? " textured" : " plain");
                    SCOPED_TRACE(name);
                    auto m = MaterialLibrary::of(engine).create(name);
                    m->set_color({colour.x, colour.y, colour.z, 1});
                    m->set_lit(lit);
                    if (textured) m->set_main_texture(texture);
                    GameObject& o = object(name, shape, {0, 0, at_.z}, m);
                    o.transform().set_local_scale(Vec3(at_.scale));
                    fog.start = at_.start;
                    fog.end = at_.end;
                    fog.density = at_.density;
                    const float distance = at_.distance;
                    fog.set_enabled(fog_kind != FogKind::None);
                    if (fog_kind == FogKind::Linear) fog.mode = FogMode::Linear;
                    if (fog_kind == FogKind::Exponential) fog.mode = FogMode::Exponential;
                    if (fog_kind == FogKind::ExponentialSquared) fog.mode = FogMode::ExponentialSquared;
                    draw();
                    o.set_active(false);  // destroyed at the end of the next frame: out of its picture now
                    engine.destroy(o);

                    Vec3 want = colour * (textured ? Vec3(1, 0.5f, 1) : Vec3(1)) * (lit ? 0.2f + 0.5f : 1.0f);
                    float k = 0;
                    float dd = at_.density * distance;
                    if (fog_kind == FogKind::Linear) k = (distance - at_.start) / (at_.end - at_.start);
                    if (fog_kind == FogKind::Exponential) k = 1 - std::exp(-dd);
                    if (fog_kind == FogKind::ExponentialSquared) k = 1 - std::exp(-dd * dd);
                    want = want * (1 - k) + Vec3(0, 0, 1) * k;
                    auto px = [](float v) { return static_cast<int>(std::lround(v * 255)); };
                    EXPECT_TRUE(near(at(80, 60), {px(want.x), px(want.y), px(want.z)}, 4));
                }
}

}  // namespace
}  // namespace sky::test
