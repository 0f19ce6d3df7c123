// A tiny known scene drawn offscreen and checked at a few pixels: where things land (the
// left-handed world on screen), textures the right way up and scrolling, shared materials,
// light, fog and the overlay on top.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/fog.h"
#include "engine/render/light.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/texture.h"
#include "tests/engine/render/render_fixture.h"

namespace sky::test {
namespace {

// 160 x 120, vertical field of view 60: at 5 m a unit spans about 21 pixels.
TEST_F(OffscreenRender, ObjectsLandWhereTheLeftHandedWorldPutsThem) {
    camera();
    object("Centre", PrimitiveMesh::Box, {0, 0, 0}, flat("red", {1, 0, 0, 1}));
    object("Right", PrimitiveMesh::Box, {2, 0, 0}, flat("green", {0, 1, 0, 1}));
    object("Up", PrimitiveMesh::Sphere, {0, 1.6f, 0}, flat("yellow", {1, 1, 0, 1}));
    object("Behind", PrimitiveMesh::Box, {0, 0, -8}, flat("white", {1, 1, 1, 1}));
    draw();
    EXPECT_TRUE(near(at(80, 60), {255, 0, 0}));   // +Z is straight ahead
    EXPECT_TRUE(near(at(122, 60), {0, 255, 0}));  // +X is to the right
    EXPECT_TRUE(near(at(80, 27), {255, 255, 0})); // +Y is up
    EXPECT_TRUE(near(at(38, 60), {0, 0, 255}));   // nothing on the left; the box behind is not drawn
    EXPECT_TRUE(near(at(3, 3), {0, 0, 255}));
}

TEST_F(OffscreenRender, TextureIsUprightAndItsOffsetScrollsIt) {
    camera({0, 0, 0, 1});
    // Top half green, bottom half blue; left quarter of each row red.
    auto tex = std::make_shared<Texture>(4, 4, "quads");
    tex->smooth = false;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            auto* p = &tex->edit_pixels()[static_cast<std::size_t>((y * 4 + x) * 4)];
            bool red = x == 0;
            p[0] = red ? 255 : 0;
            p[1] = !red && y < 2 ? 255 : 0;
            p[2] = !red && y >= 2 ? 255 : 0;
        }
    auto m = flat("picture", {1, 1, 1, 1});
    m->set_main_texture(tex);
    GameObject& plane = object("Picture", PrimitiveMesh::Plane, {0, 0, 0}, m);
    plane.transform().set_euler_angles({-90, 0, 0});  // face the camera, +Z of the plane up
    plane.transform().set_local_scale({4, 1, 4});
    draw();
    EXPECT_TRUE(near(at(80 + 20, 60 - 20), {0, 255, 0}));  // upper part: the image's top rows
    EXPECT_TRUE(near(at(80 + 20, 60 + 20), {0, 0, 255}));
    EXPECT_TRUE(near(at(80 - 36, 60 - 20), {255, 0, 0}));  // image's left column on the left

    // Offset by a quarter: what was at u = 0.25 now shows at u = 0, the red column wraps to
    // the right edge.
    m->set_main_texture_offset({0.25f, 0});
    draw();
    EXPECT_TRUE(near(at(80 - 36, 60 - 20), {0, 255, 0}));
    EXPECT_TRUE(near(at(80 + 36, 60 - 20), {255, 0, 0}));
}

TEST_F(OffscreenRender, EditingASharedMaterialChangesEveryUser) {
    camera();
    auto shared = flat("shared", {1, 0, 0, 1});
    object("A", PrimitiveMesh::Box, {-1.5f, 0, 0}, shared);
    GameObject& b = engine.create_object("B");
    b.transform().set_position({1.5f, 0, 0});
    // A renderer that names the material by key finds the same object.
    b.add_component<MeshRenderer>().set_material(std::string("shared"));
    draw();
    EXPECT_TRUE(near(at(80 - 32, 60), {255, 0, 0}));
    EXPECT_TRUE(near(at(80 + 32, 60), {255, 0, 0}));
    shared->set_color({0, 1, 1, 1});
    draw();
    EXPECT_TRUE(near(at(80 - 32, 60), {0, 255, 255}));
    EXPECT_TRUE(near(at(80 + 32, 60), {0, 255, 255}));
}

TEST_F(OffscreenRender, LightShadesFacesAndFogCoversDistance) {
    camera({0, 0, 0, 1});
    auto white = MaterialLibrary::of(engine).create("white");  // lit
    object("Near", PrimitiveMesh::Box, {-1.2f, 0, 0}, white);
    GameObject& far = object("Far", PrimitiveMesh::Box, {4, 0, 40}, white);
    far.transform().set_local_scale({8, 8, 1});
    GameObject& sun = engine.create_object("Sun");
    auto& light = sun.add_component<DirectionalLight>();
    light.color = {1, 1, 1, 1};
    light.ambient = {0.2f, 0.2f, 0.2f, 1};
    auto& fog = sun.add_component<Fog>();
    fog.color = {1, 0, 1, 1};
    fog.start = 20;
    fog.end = 30;
    // Shining along +Z, from behind the camera: the faces toward the camera are fully lit.
    draw();
    EXPECT_TRUE(near(at(55, 60), {255, 255, 255}));
    EXPECT_TRUE(near(at(92, 60), {255, 0, 255}));  // the far box is lost in the fog
    // Shining back toward the camera: those faces get the ambient light only.
    sun.transform().set_euler_angles({0, 180, 0});
    fog.set_enabled(false);
    draw();
    EXPECT_TRUE(near(at(55, 60), {51, 51, 51}));
    EXPECT_TRUE(near(at(92, 60), {51, 51, 51}));
}

TEST_F(OffscreenRender, OverlayDrawsOnTopInWindowPixelsWithBlendingAndClip) {
    camera();
    object("Centre", PrimitiveMesh::Box, {0, 0, 0}, flat("red", {1, 0, 0, 1}));
    engine.frame(1.0 / 60.0);  // the overlay is cleared as each frame begins: fill it for the next
    // Quads must be added after the clear and before drawing: a system that fills it each
    // visibility phase, as the UI does.
    struct Filler : EngineSystem {
        Engine& e;
        explicit Filler(Engine& engine) : e(engine) {}
        void visibility_phase() override {
            e.overlay().add({{0, 0}, {20, 20}, {0, 0}, {1, 1}, {1, 1, 1, 1}});  // top-left corner
            e.overlay().add({{70, 50}, {90, 70}, {0, 0}, {1, 1}, {0, 1, 0, 0.5f}});  // over the box, half
            // A wide quad clipped to a narrow band.
            e.overlay().add({{0, 100}, {160, 110}, {0, 0}, {1, 1}, {1, 1, 0, 1}, nullptr, {100, 0, 120, 120}});
        }
    };
    engine.add_system<Filler>(engine);
    draw();
    EXPECT_TRUE(near(at(5, 5), {255, 255, 255}));
    EXPECT_TRUE(near(at(5, 114), {0, 0, 255}));     // origin is the top left, not the bottom
    EXPECT_TRUE(near(at(80, 60), {128, 128, 0}, 16));  // half green over red
    EXPECT_TRUE(near(at(110, 105), {255, 255, 0}));
    EXPECT_TRUE(near(at(50, 105), {0, 0, 255}));    // clipped away
}

// At a render scale below 1 the 3D view is drawn smaller and stretched over the whole frame:
// things land where they did, and the UI on top is drawn at full size, still pixel-sharp.
TEST_F(OffscreenRender, ARenderScaleDrawsTheViewSmallerUnderAFullSizeOverlay) {
    camera();
    object("Centre", PrimitiveMesh::Box, {0, 0, 0}, flat("red", {1, 0, 0, 1}));
    object("Right", PrimitiveMesh::Box, {2, 0, 0}, flat("green", {0, 1, 0, 1}));
    struct Filler : EngineSystem {
        Engine& e;
        explicit Filler(Engine& engine) : e(engine) {}
        void visibility_phase() override { e.overlay().add({{11, 0}, {12, 120}, {0, 0}, {1, 1}, {1, 1, 1, 1}}); }
    };
    engine.add_system<Filler>(engine);
    RenderSystem::of(engine).set_render_scale(0.5f);
    EXPECT_FLOAT_EQ(RenderSystem::of(engine).render_scale(), 0.5f);
    draw();
    EXPECT_TRUE(near(at(80, 60), {255, 0, 0}));
    EXPECT_TRUE(near(at(122, 60), {0, 255, 0}));
    EXPECT_TRUE(near(at(3, 3), {0, 0, 255}));
    EXPECT_TRUE(near(at(11, 60), {255, 255, 255}, 2)) << "the overlay's one-pixel line";
    EXPECT_TRUE(near(at(10, 60), {0, 0, 255}, 2));
    EXPECT_TRUE(near(at(12, 60), {0, 0, 255}, 2));
    // A round outline shows the smaller view: it comes out coarser than at full size.
    object("Ball", PrimitiveMesh::Sphere, {-1.6f, 1.2f, 0}, flat("yellow", {1, 1, 0, 1}));
    auto frame_at = [&](float scale) {
        RenderSystem::of(engine).set_render_scale(scale);
        draw();
        std::vector<Pixel> all;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) all.push_back(at(x, y));
        return all;
    };
    const auto full = frame_at(1), quarter = frame_at(0.25f);
    int differ = 0;
    for (std::size_t i = 0; i < full.size(); ++i)
        differ += std::abs(full[i].r - quarter[i].r) + std::abs(full[i].g - quarter[i].g) + std::abs(full[i].b - quarter[i].b) > 60;
    EXPECT_GT(differ, 20) << "the quarter-size view was not drawn smaller";
    for (float bad : {0.0f, -1.0f, 3.0f, std::nanf("")}) {
        RenderSystem::of(engine).set_render_scale(bad);
        EXPECT_GE(RenderSystem::of(engine).render_scale(), 0.25f);
        EXPECT_LE(RenderSystem::of(engine).render_scale(), 1.0f);
    }
}

TEST_F(OffscreenRender, ScreenshotRequestIsWrittenAfterTheNextFrame) {
    camera();
    auto file = dir / "shot.png";
    ASSERT_TRUE(request_screenshot(engine, file));
    EXPECT_FALSE(std::filesystem::exists(file));
    engine.frame(1.0 / 60.0);
    ASSERT_TRUE(std::filesystem::exists(file));
    auto image = Texture::load(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), width);
    EXPECT_EQ(image->pixels()[2], 255);  // clear colour blue
    EXPECT_EQ(image->pixels()[3], 255);  // opaque
    LogCapture log;
    EXPECT_FALSE(write_last_frame(engine, dir / "no" / "such" / "folder.png"));
    EXPECT_TRUE(log.contains_part("not written"));
}

TEST(GlesShaders, BuildOnAGles3Context) {
    WindowConfig config;
    config.width = 64;
    config.height = 64;
    config.offscreen = true;
    config.gles = true;
    std::string why;
    auto window = Window::open(config, why);
    if (!window) GTEST_SKIP() << "no GLES 3.0 context on this machine: " << why;
    TempDir dir;
    Engine engine(EngineConfig{.data_root = dir.path(), .write_log_file = false});
    ASSERT_TRUE(RenderSystem::install(engine).use_gl(window, why)) << why;
    EXPECT_NE(RenderSystem::of(engine).backend_name().find("OpenGL ES"), std::string::npos)
        << RenderSystem::of(engine).backend_name();
}

TEST(HeadlessScreenshots, AreRefusedWithALogLine) {
    TempDir dir;
    Engine engine(EngineConfig{.data_root = dir.path(), .write_log_file = false});
    RenderSystem::install(engine);
    LogCapture log;
    EXPECT_FALSE(request_screenshot(engine, dir / "a.png"));
    engine.frame(1.0 / 60.0);
    EXPECT_FALSE(write_last_frame(engine, dir / "b.png"));
    EXPECT_EQ(log.count("no screenshot " + (dir / "a.png").string() + ": this run draws nothing"), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "b.png"));
}

}  // namespace
}  // namespace sky::test
