// Materials named by content: files loaded once and shared, materials made in code found by
// name, copies keeping their material, and broken files reported with the file and place.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

// The directory is declared before the engine because members are built in order and destroyed in
// reverse: its path is ready for the config and outlives the engine. As asset_root is the
// directory itself, a key such as "materials/water.json" names a file written there by a test.
struct Materials : ::testing::Test {
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir / "data", .asset_root = dir.path(), .write_log_file = false}};
    Materials() {
        // copy_file does not create parent folders, so the target folder has to exist first.
        std::filesystem::create_directories(dir / "textures");
        std::filesystem::copy_file(std::filesystem::path(SKYHAUL_TEST_ASSETS) / "textures/tiles.png",
                                   dir / "textures/tiles.png");
    }
    MeshRenderer& renderer(const std::string& key) {
        auto& r = engine.create_object("R").add_component<MeshRenderer>();
        r.set_material(key);
        return r;
    }
};

TEST_F(Materials, AFileIsLoadedOnceAndSharedByEveryoneWhoNamesIt) {
    write_file(dir / "materials/water.json",
               R"({"color": [0.2, 0.4, 0.6, 0.5], "texture": "textures/tiles.png", "offset": [0.1, 0.2],
                  "scale": [4, 2], "lit": false, "transparent": true})");
    MeshRenderer& a = renderer("materials/water.json");
    MeshRenderer& b = renderer("materials/water.json");
    // Compares pointers, not contents: both renderers must hold one and the same Material.
    ASSERT_EQ(a.shared_material(), b.shared_material());
    Material& m = a.material();
    EXPECT_EQ(m.color(), (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    ASSERT_TRUE(m.main_texture());
    EXPECT_EQ(m.main_texture()->width(), 128);
    EXPECT_EQ(m.main_texture_offset(), Vec2(0.1f, 0.2f));
    EXPECT_EQ(m.main_texture_scale(), Vec2(4, 2));
    EXPECT_FALSE(m.lit());
    EXPECT_TRUE(m.transparent());
    // The change is made through a's reference and read back through b, which would fail if either
    // had a private copy.
    m.set_main_texture_offset({0.5f, 0});
    EXPECT_EQ(b.material().main_texture_offset(), Vec2(0.5f, 0));
}

TEST_F(Materials, CopiesKeepTheSharedMaterialWhetherFromAFileOrMadeInCode) {
    // A colour may be a hex string as well as the array used for the water material.
    write_file(dir / "materials/red.json", R"({"color": "#ff0000"})");
    auto made = MaterialLibrary::of(engine).create("paint");
    for (std::string key : {"materials/red.json", "paint"}) {
        auto original = engine.create_detached("Template");
        original->add_component<MeshRenderer>().set_material(key);
        GameObject& one = engine.instantiate(*original);
        GameObject& two = engine.instantiate(*original);
        auto m1 = one.get_component<MeshRenderer>()->shared_material();
        EXPECT_EQ(m1, two.get_component<MeshRenderer>()->shared_material()) << key;
        // The library finds a material loaded from a file under its path, just as it finds a
        // created one under its name, so one loop covers both kinds.
        EXPECT_EQ(m1, MaterialLibrary::of(engine).find(key)) << key;
    }
    EXPECT_EQ(renderer("paint").shared_material(), made);
}

TEST_F(Materials, BrokenOrMissingMaterialsAreLoggedOnceWithFileAndPlaceAndDrawWithTheDefault) {
    struct Case {
        const char* file;
        // Null means that no file is written, which gives the missing file and the unknown name.
        const char* text;
        const char* expected;
    };
    // Columns count from 1. In "{not json" the n could begin null, so the error falls on the o in
    // column 3. In g.json the 1e999, too large for a double, starts in column 12, after the eleven
    // characters up to the bracket.
    const Case cases[] = {
        {"materials/a.json", R"({"color": [1, 2]})", "materials/a.json: $.color: expected an array of 3 or 4"},
        {"materials/b.json", R"({"colour": [1, 1, 1]})", "materials/b.json: $.colour: unknown key"},
        {"materials/c.json", R"({"texture": "textures/none.png"})", "materials/c.json: $.texture: the texture \"textures/none.png\" cannot be read"},
        {"materials/d.json", R"({"lit": 1})", "materials/d.json: $.lit: expected a bool"},
        {"materials/e.json", "{not json", "materials/e.json: line 1, column 3: JSON syntax error"},
        {"materials/f.json", nullptr, "materials/f.json: file: cannot be read"},
        {"materials/g.json", R"({"color": [1e999, 0, 0]})", "materials/g.json: line 1, column 12: JSON syntax error: number overflow"},
        {"materials/h.json", R"({"texture": "textures/cut.png"})", "textures/cut.png: "},
        {"no such name", nullptr, "no material named \"no such name\""},
    };
    // A PNG cut off after its header.
    static const char cut_png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0";
    // The length is passed explicitly because the header contains zero bytes, and a string built
    // from the pointer alone would end at the first. The -1 drops the terminator that the literal
    // adds.
    write_file(dir / "textures/cut.png", std::string(cut_png, sizeof cut_png - 1));
    for (const Case& c : cases) {
        if (c.text) write_file(dir / c.file, c.text);
        // Opened before the first renderer and kept through the second, so the count at the end
        // covers both uses of the material.
        LogCapture log;
        MeshRenderer& r = renderer(c.file);
        EXPECT_EQ(r.shared_material(), MaterialLibrary::of(engine).default_material()) << c.file;
        EXPECT_TRUE(log.contains_part(c.expected)) << c.file << " logged: " << (log.texts().empty() ? "" : log.texts()[0]);
        renderer(c.file).material();  // a second user: no second line
        // The null test must come first, since a std::string cannot be built from a null pointer.
        // Only c.json and h.json name a texture, and they log two lines: one for the texture file
        // and one for the material that wanted it.
        bool with_texture = c.text && std::string(c.text).find("texture") != std::string::npos;
        EXPECT_EQ(log.lines().size(), with_texture ? 2u : 1u) << c.file;
    }
}

}  // namespace
}  // namespace sky::test
