// The platform pieces the shell uses: the typewriter text and the minimap.
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay.h"
#include "engine/render/png_file.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "platform/animated_text.h"
#include "platform/minimap.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

// The engine takes its data root from dir, so dir must be declared first. Members are destroyed in
// reverse, so the engine goes before its directory, and the destructor's body clears the scene
// while both still exist.
class Platform : public ::testing::Test {
protected:
    ~Platform() override { engine.clear_scene(); }
    void frames(int n, double seconds = 0.1) {
        for (int i = 0; i < n; ++i) engine.frame(seconds);
    }
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .write_log_file = false}};
};

TEST_F(Platform, AnimatedTextTypesFromTheStartEvenWhilePaused) {
    GameObject& o = engine.create_object("PriceTxt");
    auto& text = o.add_component<Text>();
    auto& anim = o.add_component<platform::AnimatedText>();
    // Ten letters a second and frames of 0.1 s make one letter a frame, which the counts below
    // rely on.
    anim.characters_per_second = 10;
    anim.set_text("Get 1500 $");
    EXPECT_EQ(text.text, "Get 1500 $") << "set alone shows it whole";
    anim.play();
    EXPECT_EQ(text.text, "");
    // With scaled time stopped, letters can only appear if the typing runs on unscaled time.
    engine.time().set_time_scale(0);
    frames(3);
    EXPECT_EQ(text.text, "Get");
    // More frames than the seven letters left, so this also shows that typing stops at the end of
    // the text.
    frames(20);
    EXPECT_EQ(text.text, "Get 1500 $");
    EXPECT_FALSE(anim.playing());

    // Restarting plays from the first letter again; letters, not bytes, are counted.
    anim.set_text("Größe ✓");
    anim.play();
    // Five frames give five letters, though they take seven bytes in UTF-8, as ö and ß have two
    // each. Counted by bytes, the text would be cut short here.
    frames(5);
    EXPECT_EQ(text.text, "Größe");
    // The space counts as a letter too: five, the space and the check mark make seven.
    EXPECT_EQ(anim.letter_count(), 7);
    frames(2);
    EXPECT_EQ(text.text, "Größe ✓");
}

class Map : public Platform {
protected:
    // Root with the tracker on child 0 and the drawing canvas (map and marker) on child 1.
    Map() {
        GameObject& canvas_root = engine.create_object("Canvas");
        canvas_root.add_component<Canvas>();
        GameObject& root = engine.create_object("MiniMap", &canvas_root);
        root.add_component<RectTransform>();
        // Created before Drawing so that it is child 0, and inactive so that the minimap starts
        // only when the images exist and have been laid out.
        GameObject& tracker = engine.create_object("Tracker", &root, false);
        GameObject& drawing = engine.create_object("Drawing", &root);
        drawing.add_component<RectTransform>();
        // The drawing's own canvas, not the root one: switching it off hides the map and the
        // marker while the tracker beside it stays active.
        canvas = &drawing.add_component<Canvas>();
        GameObject& image = engine.create_object("Map", &drawing);
        image.add_component<RectTransform>().size_delta = {200, 200};
        map_image = &image.add_component<RawImage>();
        GameObject& marker = engine.create_object("Marker", &image);
        marker.add_component<RectTransform>().size_delta = {24, 24};
        marker_image = &marker.add_component<RawImage>();
        map = &tracker.add_component<platform::Minimap>();
        // On the 1000 m grounds below, 200 texels make each texel 5 m wide, so the sampled points
        // lie well inside or outside the blocks.
        map->resolution = 200;
        ui_system(engine);  // lays the images out, so the marker knows the map's size
        tracker.set_active(true);
    }
    // Takes the centre and the full size: a block 80 high with its centre at 40 stands on the
    // ground at 0 and ends at 80.
    GameObject& block(const char* name, Vec3 center, Vec3 size, const char* tag = "Untagged") {
        GameObject& b = engine.create_object(name);
        b.set_tag(tag);
        b.transform().set_position(center);
        b.add_component<BoxCollider>().set_size(size);
        return b;
    }
    // Reads the red, green, blue and alpha bytes of the texel under a world point, four bytes a
    // texel, row by row. There is no bounds check, so the point must lie on the painted map, and a
    // frame must have painted it before.
    std::array<int, 4> texel(Vec3 world) {
        Vec2 t = map->texel_of(world);
        const Texture& tex = *map->map_texture();
        int x = static_cast<int>(t.x), y = static_cast<int>(t.y);
        std::size_t i = (static_cast<std::size_t>(y) * tex.width() + x) * 4;
        const auto& p = tex.pixels();
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }
    Canvas* canvas;
    RawImage* map_image;
    RawImage* marker_image;
    platform::Minimap* map;
};

TEST_F(Map, PaintsStaticGeometryFromAboveAndCentresOnTheTarget) {
    // Its top lies at height 0 and it spans -500 to 500 on both axes, which gives the painted
    // bounds checked below.
    block("Ground", {0, -0.5f, 0}, {1000, 1, 1000}, "Ground");
    block("Tower", {100, 40, 100}, {40, 80, 40});
    block("Shed", {-200, 3, 150}, {30, 6, 30});
    GameObject& turned = block("Turned", {-200, 10, -200}, {100, 20, 10});
    // Unturned, the block is 100 m along X and 10 m along Z. Turned, it covers x from -205 to -195
    // and z from -250 to -150, so the two points checked at the end would swap their results if
    // the rotation were ignored.
    turned.transform().set_rotation(quat_from_euler({0, 90, 0}));
    GameObject& crate = block("Crate", {300, 1, 300}, {40, 2, 40});
    crate.add_component<Rigidbody>();  // moving things are not part of the map
    GameObject& heli = engine.create_object("Heli");
    heli.transform().set_position({100, 120, 100});
    map->set_target(&heli);
    frames(1);

    ASSERT_NE(map->map_texture(), nullptr);
    EXPECT_EQ(map->painted_min(), Vec2(-500, -500));
    EXPECT_EQ(map->painted_max(), Vec2(500, 500));
    auto ground = texel({-400, 0, -400});
    auto tower = texel({100, 0, 100});
    auto shed = texel({-200, 0, 150});
    EXPECT_NE(tower, ground);
    // The tower's top is at 80 m and the shed's at 6 m.
    EXPECT_GT(tower[0], shed[0]) << "taller blocks are lighter";
    EXPECT_EQ(texel({300, 0, 300}), ground);
    // Rotated a quarter turn, the long block runs along Z.
    EXPECT_NE(texel({-200, 0, -160}), ground);
    EXPECT_EQ(texel({-160, 0, -200}), ground);

    EXPECT_EQ(map->transform().position(), Vec3(100, 120 + map->height, 100));
    // 400 m of a 1000 m map around (100, 100): u 0.6, v 0.4 at the centre.
    EXPECT_NEAR(map_image->uv_rect.x, 0.6f - 0.2f, 1e-5);
    EXPECT_NEAR(map_image->uv_rect.y, 0.4f - 0.2f, 1e-5);
    EXPECT_NEAR(map_image->uv_rect.z, 0.4f, 1e-5);
    EXPECT_EQ(map_image->texture(), map->map_texture());
    EXPECT_NE(marker_image->texture(), nullptr);

    // Writes the painted map as a PNG to look at when the variable is set. The result of the write
    // is not checked, so it can't fail the test.
    if (const char* out = std::getenv("SKYHAUL_MINIMAP_PNG")) {
        std::string why;
        const Texture& t = *map->map_texture();
        write_png(out, t.width(), t.height(), t.pixels(), why);
    }
}

TEST_F(Map, DrawsWhatRenderersShowFromAbove) {
    // A street plane textured half red (west), half blue (east); a green block on it.
    auto tex = Texture::blank(2, 1, {1, 0, 0, 1});
    // Both texels start red. Bytes 4 to 7 are the second one: its red goes to 0 and its blue to
    // 255, while its alpha stays full.
    tex->edit_pixels()[4] = 0, tex->edit_pixels()[6] = 255;
    auto street = std::make_shared<Material>("street");
    street->set_main_texture(tex);
    auto green = std::make_shared<Material>("green");
    green->set_color({0.1f, 0.8f, 0.1f, 1});
    auto glow = std::make_shared<Material>("glow");
    glow->set_color({1, 1, 0, 0.3f});
    glow->set_transparent(true);
    // The return type is spelled out because a lambda with a deduced one would return the object
    // by value, and the crate's Rigidbody has to be added to the real object.
    auto renderer = [&](const char* name, Vec3 at, Vec3 scale, PrimitiveMesh mesh, std::shared_ptr<Material> m) -> GameObject& {
        GameObject& o = engine.create_object(name);
        o.transform().set_position(at);
        o.transform().set_local_scale(scale);
        auto& r = o.add_component<MeshRenderer>();
        r.set_mesh(mesh);
        r.set_material(std::move(m));
        return o;
    };
    renderer("Street", {0, 0, 0}, {1000, 1, 1000}, PrimitiveMesh::Plane, street);
    renderer("Block", {0, 10, 0}, {100, 20, 100}, PrimitiveMesh::Box, green);
    renderer("Beam", {300, 50, 0}, {40, 100, 40}, PrimitiveMesh::Cylinder, glow);
    renderer("Crate", {-300, 1, 0}, {40, 2, 40}, PrimitiveMesh::Box, green).add_component<Rigidbody>();
    frames(1);
    ASSERT_NE(map->map_texture(), nullptr);
    EXPECT_EQ(texel({-400, 0, 0}), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(texel({400, 0, 0}), (std::array<int, 4>{0, 0, 255, 255}));
    // Each thing left out is compared with bare street on its own half: the beam stands on the
    // blue side, the crate on the red.
    EXPECT_EQ(texel({300, 0, 0}), texel({400, 0, 0})) << "see-through things are left out";
    EXPECT_EQ(texel({-300, 0, 0}), texel({-400, 0, 0})) << "moving things are left out";
    auto block = texel({0, 0, 0});
    // The material's green of 0.8 is 204 as a byte; the bound of 150 leaves room for shading.
    EXPECT_GT(block[1], 150);
    EXPECT_LT(block[0], block[1]);
}

TEST_F(Map, TrackingGoesOnWhileTheDrawingIsOff) {
    block("Ground", {0, -0.5f, 0}, {1000, 1, 1000}, "Ground");
    GameObject& heli = engine.create_object("Heli");
    map->set_target(&heli);
    canvas->set_enabled(false);
    heli.transform().set_position({-50, 30, 70});
    frames(1);
    EXPECT_EQ(map->transform().position(), Vec3(-50, 30 + map->height, 70));
    EXPECT_NE(map->map_texture(), nullptr) << "painted when it starts";
    // The full rectangle is what the image had before any tracking, so the tracker moved without
    // touching the drawing.
    EXPECT_EQ(map_image->uv_rect, Vec4(0, 0, 1, 1)) << "the hidden image is left alone";
    canvas->set_enabled(true);
    heli.transform().set_position({0, 30, 0});
    frames(1);
    // The target is now in the middle of the map: 0.5 less half the view, 0.2, is 0.3 on both
    // axes.
    EXPECT_NEAR(map_image->uv_rect.x, 0.3f, 1e-5);
    EXPECT_NEAR(map_image->uv_rect.y, 0.3f, 1e-5);
}

// The marker's arrow is painted once, pointing up; the heading turns its quad as it is drawn.
TEST_F(Map, MarkerTurnsWithTheHeadingWithoutRepainting) {
    block("Ground", {0, -0.5f, 0}, {1000, 1, 1000}, "Ground");
    GameObject& heli = engine.create_object("Heli");
    map->set_target(&heli);
    frames(1);
    ASSERT_NE(marker_image->texture(), nullptr);
    // Copied, so that a later repaint of the same texture would show up as a difference.
    const std::vector<std::uint8_t> painted = marker_image->texture()->pixels();
    EXPECT_NEAR(marker_image->turn_degrees, 0, 1e-4);
    for (float heading : {37.0f, 90.0f, -135.0f, 180.0f}) {
        heli.transform().set_rotation(quat_from_euler({0, heading, 0}));
        frames(1);
        // The remainder brings the difference into -180 to 180, so angles a full turn apart count
        // as equal: a turn of 225 for a heading of -135 differs by 360, which becomes 0.
        EXPECT_NEAR(std::remainder(marker_image->turn_degrees - heading, 360.0f), 0, 1e-3) << heading;
        EXPECT_EQ(marker_image->texture()->pixels(), painted) << heading;
    }
    // Drawn, the quad carries the turn.
    OverlayQuad drawn;
    for (const OverlayQuad& q : engine.overlay().quads())
        if (q.texture == marker_image->texture()) drawn = q;
    // The last heading was 180 degrees, and the quad holds its turn in radians, so pi is expected.
    // Half a turn either way looks the same, hence the absolute value.
    EXPECT_NEAR(std::abs(drawn.turn), 3.14159265f, 1e-4);
}

TEST_F(Map, WholeMapViewMovesTheMarkerInstead) {
    block("Ground", {0, -0.5f, 0}, {1000, 1, 1000}, "Ground");
    GameObject& heli = engine.create_object("Heli");
    heli.transform().set_position({250, 30, -250});
    // A view size of 0 shows the whole map, so the image's rectangle stays full and the marker has
    // to travel over it.
    map->view_size = 0;
    map->set_target(&heli);
    frames(2);
    EXPECT_EQ(map_image->uv_rect, Vec4(0, 0, 1, 1));
    Vec2 spot = marker_image->game_object().get_component<RectTransform>()->anchored_position;
    // The image is 200 units wide for 1000 m, or 0.2 a metre: 250 m east is 50 right of the
    // centre, and -250 on Z is 50 below it.
    EXPECT_NEAR(spot.x, 50, 1e-3);
    EXPECT_NEAR(spot.y, -50, 1e-3);
}

}  // namespace
}  // namespace sky::test
