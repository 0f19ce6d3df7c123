// Finding objects in the scene by path, by name and by trailing path, and the tree order the
// results come in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "tests/support/engine_fixture.h"

namespace sky {
namespace {

class SceneFindTest : public test::EngineFixture {
protected:
    // /Canvas/Panel/Button        /Canvas/Panel/BigButton      /Canvas/MyPanel/Button
    // /Canvas/Button (hidden)     /Other/Panel/Button          /Canvas (a second one)/Panel/Extra
    SceneFindTest() {
        // Creation order fixes the order of siblings, which the tree-order checks below rely on.
        // The hidden Button is made last under Canvas, so it comes after everything in Panel and
        // MyPanel.
        GameObject& canvas = engine.create_object("Canvas");
        GameObject& panel = engine.create_object("Panel", &canvas);
        engine.create_object("Button", &panel);
        engine.create_object("BigButton", &panel);
        GameObject& my_panel = engine.create_object("MyPanel", &canvas);
        engine.create_object("Button", &my_panel);
        engine.create_object("Button", &canvas, false);
        GameObject& other = engine.create_object("Other");
        GameObject& other_panel = engine.create_object("Panel", &other);
        engine.create_object("Button", &other_panel);
        GameObject& canvas2 = engine.create_object("Canvas");
        GameObject& panel2 = engine.create_object("Panel", &canvas2);
        engine.create_object("Extra", &panel2);
    }
    ~SceneFindTest() override { engine.clear_scene(); }

    // Turns results into text for readable comparisons. Two objects with the same path look alike
    // here, so telling them apart takes a pointer check.
    static std::vector<std::string> paths(const std::vector<GameObject*>& objects) {
        std::vector<std::string> out;
        for (const GameObject* o : objects) out.push_back(o->path());
        return out;
    }
};

TEST_F(SceneFindTest, FindByPathFromTheTop) {
    struct Case {
        const char* path;
        const char* found;  // its path, or null for none
    };
    // A path needs its leading slash and starts at a top object: "Canvas/Panel" and
    // "/Panel/Button" both find nothing, although objects with such endings exist.
    for (Case c : {Case{"/Canvas/Panel/Button", "/Canvas/Panel/Button"}, Case{"/Canvas", "/Canvas"},
                   Case{"/Canvas/Button", "/Canvas/Button"},  // hidden objects are found too
                   Case{"/Canvas/Panel/Missing", nullptr}, Case{"/Panel/Button", nullptr},
                   Case{"Canvas/Panel", nullptr}, Case{"", nullptr}, Case{"/", nullptr}}) {
        GameObject* o = engine.find(c.path);
        if (c.found) {
            ASSERT_NE(o, nullptr) << c.path;
            EXPECT_EQ(o->path(), c.found) << c.path;
        } else {
            EXPECT_EQ(o, nullptr) << c.path;
        }
    }
    // With two tops of the same name, the first is taken.
    EXPECT_EQ(engine.find("/Canvas"), engine.scene().roots()[0].get());
    EXPECT_EQ(engine.find("/Canvas/Panel"), engine.scene().roots()[0]->child(0));
}

TEST_F(SceneFindTest, FindAllNamedInTreeOrderIncludingHidden) {
    // The order is depth first: everything under one child comes before the next child.
    // /Canvas/Button is nearer the top than the two before it, yet it comes third.
    EXPECT_EQ(paths(engine.scene().find_all_named("Button")),
              (std::vector<std::string>{"/Canvas/Panel/Button", "/Canvas/MyPanel/Button", "/Canvas/Button",
                                        "/Other/Panel/Button"}));
    EXPECT_EQ(paths(engine.scene().find_all_named("Canvas")).size(), 2u);
    EXPECT_TRUE(engine.scene().find_all_named("button").empty()) << "names are case-sensitive";
    EXPECT_TRUE(engine.scene().find_all_named("").empty());
}

TEST_F(SceneFindTest, TrailingPathMatchesWholeNamesOnly) {
    struct Case {
        const char* trailing;
        std::vector<std::string> found;
    };
    // A leading slash does not tie the match to the top: "/Panel/Button" finds the same two as
    // "Panel/Button". Cutting a name at either end, as in "anel/Button" or "Panel/Butto", finds
    // nothing. "Canvas/Panel" is listed twice because each Canvas has its own Panel, unlike find,
    // which settles on the first.
    for (const Case& c : {Case{"Panel/Button", {"/Canvas/Panel/Button", "/Other/Panel/Button"}},
                          Case{"Button", {"/Canvas/Panel/Button", "/Canvas/MyPanel/Button", "/Canvas/Button",
                                          "/Other/Panel/Button"}},
                          Case{"anel/Button", {}}, Case{"utton", {}}, Case{"Panel/Butto", {}},
                          Case{"/Canvas/Panel/Button", {"/Canvas/Panel/Button"}},
                          Case{"/Panel/Button", {"/Canvas/Panel/Button", "/Other/Panel/Button"}},
                          Case{"Canvas/Panel", {"/Canvas/Panel", "/Canvas/Panel"}}, Case{"", {}}}) {
        EXPECT_EQ(paths(engine.scene().find_all_by_trailing_path(c.trailing)), c.found) << c.trailing;
    }
}

TEST_F(SceneFindTest, FindWithTagSkipsHiddenObjects) {
    // One hidden holder, one visible, and one whose tag differs in case. The hidden one comes
    // earlier in tree order, so find_with_tag would return it if it did not skip.
    engine.find("/Canvas/Button")->set_tag("Goal");
    engine.find("/Other/Panel/Button")->set_tag("Goal");
    engine.find("/Canvas/MyPanel/Button")->set_tag("goal");
    EXPECT_EQ(paths(engine.scene().find_all_with_tag("Goal")), (std::vector<std::string>{"/Other/Panel/Button"}));
    EXPECT_EQ(engine.scene().find_with_tag("Goal"), engine.find("/Other/Panel/Button"));
    EXPECT_EQ(engine.scene().find_with_tag("Nothing"), nullptr);
}

TEST_F(SceneFindTest, ObjectsOfATemplateStayOutOfTheScene) {
    // The template shares its name with four scene objects, so a leak into the scene would raise
    // the count to five.
    std::unique_ptr<GameObject> tmpl = engine.create_detached("Button");
    GameObject& inner = engine.create_object("Inner", tmpl.get());
    EXPECT_EQ(engine.scene().find_all_named("Button").size(), 4u);
    EXPECT_TRUE(engine.scene().find_all_named("Inner").empty());

    // An object inside a template cannot leave it, for the top or for a live parent.
    LogCapture capture;
    inner.set_parent(nullptr);
    inner.set_parent(engine.find("/Other"));
    EXPECT_EQ(inner.parent(), tmpl.get());
    // One line for each refused move; neither changes the parent nor adds a child to Other, which
    // keeps just its Panel.
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_FALSE(inner.in_scene());
    EXPECT_EQ(engine.find("/Other")->child_count(), 1u);
}

}  // namespace
}  // namespace sky
