/*
 * Renders single frames offscreen and hands their pixels to tests as RGB values. SetUp has to
 * attach a window and install the GL backend before draw can run a frame. A test fills the scene
 * through the helpers, which all work on the one engine, then calls draw, which passes the picture
 * through a file in the temp directory into pixels_, where at looks up single pixels.
 */
#include "tests/engine/render/render_fixture.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/texture.h"

namespace sky::test {

OffscreenRender::OffscreenRender() : engine(EngineConfig{.data_root = dir.path(), .write_log_file = false}) {}

void OffscreenRender::SetUp() {
    WindowConfig config;
    config.width = width;
    config.height = height;
    config.offscreen = true;
    window = Window::open(config, window_error);
    // GTEST_SKIP returns from SetUp here, so the null window is not used below, and GoogleTest
    // then leaves out the test body.
    if (!window) GTEST_SKIP() << "no GL context can be made on this machine: " << window_error;
    window->attach(engine);
    std::string why;
    ASSERT_TRUE(RenderSystem::install(engine).use_gl(window, why)) << why;
}

void OffscreenRender::draw() {
    engine.frame(1.0 / 60.0);
    auto file = dir / "frame.png";
    // A failed ASSERT returns from draw but not from the test that called it, and pixels_ then
    // still holds the frame before, or nothing.
    ASSERT_TRUE(write_last_frame(engine, file));
    auto image = Texture::load(file);
    ASSERT_TRUE(image);
    // The index arithmetic in at relies on exactly this size.
    ASSERT_EQ(image->width(), width);
    ASSERT_EQ(image->height(), height);
    pixels_ = image->pixels();
}

Pixel OffscreenRender::at(int x, int y) const {
    // Rows follow each other at four bytes per pixel: (80, 60) gives (60 * 160 + 80) * 4 = 38720.
    // The fourth byte is left out, and x and y are not checked against the frame.
    std::size_t i = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

GameObject& OffscreenRender::camera(Color clear) {
    GameObject& o = engine.create_object("Camera");
    o.transform().set_position({0, 0, -5});
    auto& cam = o.add_component<Camera>();
    cam.clear_color = clear;
    return o;
}

std::shared_ptr<Material> OffscreenRender::flat(const std::string& name, Color c) {
    auto m = MaterialLibrary::of(engine).create(name);
    m->set_color(c);
    m->set_lit(false);
    return m;
}

GameObject& OffscreenRender::object(const std::string& name, PrimitiveMesh mesh, Vec3 position,
                                    const std::shared_ptr<Material>& material) {
    GameObject& o = engine.create_object(name);
    o.transform().set_position(position);
    auto& r = o.add_component<MeshRenderer>();
    r.set_mesh(mesh);
    r.set_material(material);
    return o;
}

::testing::AssertionResult near(Pixel got, Pixel want, int tolerance) {
    // The bound is inclusive and holds for each channel on its own: with 12, a difference of 12
    // passes and 13 fails.
    auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
        return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") is not near ("
                                             << want.r << ", " << want.g << ", " << want.b << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace sky::test
