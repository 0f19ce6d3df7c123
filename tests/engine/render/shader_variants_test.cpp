// The world shader comes in variants (fog mode, lighting per face or per pixel, textured or not):
// each one must still give the colour the one general formula gives. A wrong variant picked or
// built shows here as a wrong centre pixel.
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
    light.color = {1, 1, 1, 1};
    light.ambient = {0.2f, 0.2f, 0.2f, 1};
    sun.transform().set_euler_angles({0, 60, 0});  // half the light on a face toward the camera
    auto& fog = sun.add_component<Fog>();
    fog.color = {0, 0, 1, 1};
    fog.start = 2;
    fog.end = 12;
    fog.density = 0.1f;

    auto texture = Texture::blank(2, 2, {1, 0.5f, 1, 1}, "lilac");
    texture->smooth = false;
    const Vec3 colour(1, 0.8f, 0.6f);
    // Both shapes, scaled 4, put their nearest point 5 m from the camera at the centre pixel.
    const float distance = 5;

    for (PrimitiveMesh shape : {PrimitiveMesh::Box, PrimitiveMesh::Sphere})
        for (FogKind fog_kind : {FogKind::None, FogKind::Linear, FogKind::Exponential, FogKind::ExponentialSquared})
            for (bool lit : {false, true})
                for (bool textured : {false, true}) {
                    std::string name = std::string(shape == PrimitiveMesh::Box ? "box" : "sphere") + " fog " +
                                       std::to_string(static_cast<int>(fog_kind)) + (lit ? " lit" : " unlit") +
                                       (textured ? " textured" : " plain");
                    SCOPED_TRACE(name);
                    auto m = MaterialLibrary::of(engine).create(name);
                    m->set_color({colour.x, colour.y, colour.z, 1});
                    m->set_lit(lit);
                    if (textured) m->set_main_texture(texture);
                    GameObject& o = object(name, shape, {0, 0, 2}, m);
                    o.transform().set_local_scale({4, 4, 4});
                    fog.set_enabled(fog_kind != FogKind::None);
                    if (fog_kind == FogKind::Linear) fog.mode = FogMode::Linear;
                    if (fog_kind == FogKind::Exponential) fog.mode = FogMode::Exponential;
                    if (fog_kind == FogKind::ExponentialSquared) fog.mode = FogMode::ExponentialSquared;
                    draw();
                    o.set_active(false);  // destroyed at the end of the next frame: out of its picture now
                    engine.destroy(o);

                    Vec3 want = colour * (textured ? Vec3(1, 0.5f, 1) : Vec3(1)) * (lit ? 0.2f + 0.5f : 1.0f);
                    float k = 0;
                    if (fog_kind == FogKind::Linear) k = (distance - 2) / 10;
                    if (fog_kind == FogKind::Exponential) k = 1 - std::exp(-0.1f * distance);
                    if (fog_kind == FogKind::ExponentialSquared) k = 1 - std::exp(-(0.1f * distance) * (0.1f * distance));
                    want = want * (1 - k) + Vec3(0, 0, 1) * k;
                    auto px = [](float v) { return static_cast<int>(std::lround(v * 255)); };
                    EXPECT_TRUE(near(at(80, 60), {px(want.x), px(want.y), px(want.z)}, 4));
                }
}

}  // namespace
}  // namespace sky::test
