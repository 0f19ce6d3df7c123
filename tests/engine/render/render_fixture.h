#pragma once
// An engine drawing offscreen into a small frame, and a way to read the frame's pixels back
// through the screenshot path. Skips the test when this machine cannot make a GL context.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/window/window.h"
#include "tests/support/temp_dir.h"

namespace sky::test {

struct Pixel {
    int r, g, b;
};

class OffscreenRender : public ::testing::Test {
protected:
    static constexpr int width = 160;
    static constexpr int height = 120;

    OffscreenRender();
    void SetUp() override;

    // Runs one frame and reads it back from a screenshot file.
    void draw();
    Pixel at(int x, int y) const;

    // A camera at (0, 0, -5) looking along +Z, clearing to clear.
    GameObject& camera(Color clear = {0, 0, 1, 1});
    std::shared_ptr<Material> flat(const std::string& name, Color c);
    GameObject& object(const std::string& name, PrimitiveMesh mesh, Vec3 position,
                       const std::shared_ptr<Material>& material);

    TempDir dir;
    Engine engine;
    std::shared_ptr<Window> window;
    std::string window_error;
    std::vector<std::uint8_t> pixels_;
};

// Channel values within tolerance of the expected colour (0..255).
::testing::AssertionResult near(Pixel got, Pixel want, int tolerance = 12);

}  // namespace sky::test
