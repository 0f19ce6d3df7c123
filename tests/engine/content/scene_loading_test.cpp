// Content that loads: objects, every kind of field, references, templates, instances, bindings.
#include <cmath>
#include <variant>

#include <gtest/gtest.h>

#include "engine/reflect/type_info.h"
#include "tests/engine/content/content_fixture.h"

namespace sky::content_test {
namespace {

// Compares each axis within 1e-4. Angles pass through a quaternion and back, which rounds, so an
// exact comparison could fail on a correct result.
void expect_near(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

using ContentLoadTest = ContentTest;

// The caller owns the returned roots through unique_ptr, and nothing here joins the running scene.
// That is why the test can look at the objects before any of them wakes.
TEST_F(ContentLoadTest, ObjectKeysBuildTheTreeOutsideTheScene) {
    auto roots = load_text(R"({"layers": {"8": "SmallProps"},
        "objects": [
          {"name": "Heli", "tag": "Player", "layer": "SmallProps", "active": false,
           "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
           "components": [{"type": "ContentProbe", "enabled": false}, {"type": "ContentTarget"}],
           "children": [{"name": "Rotor", "layer": 5}, {"name": "Tail", "layer": "UI"}]},
          {"name": "Ground"}]})");
    ASSERT_EQ(roots.size(), 2u);
    GameObject& heli = *roots[0];
    EXPECT_EQ(heli.name(), "Heli");
    EXPECT_EQ(heli.tag(), "Player");
    EXPECT_EQ(engine.layers().name(8), "SmallProps");
    // SmallProps is defined by the same file that uses it, so the layers table has to be applied
    // before the objects' layer names are looked up.
    EXPECT_EQ(heli.layer(), 8);
    EXPECT_FALSE(heli.active_self());
    EXPECT_FALSE(heli.in_scene());
    expect_near(heli.transform().local_position(), {1, 2, 3});
    expect_near(heli.transform().local_euler_angles(), {0, 90, 0});
    expect_near(heli.transform().local_scale(), {2, 2, 2});
    // Components keep the order of the file, so index 0 is the probe and index 1 the target. The
    // type check compares addresses, as each component type is described by one shared type
    // object.
    ASSERT_EQ(heli.components().size(), 2u);
    EXPECT_EQ(&heli.components()[0]->type(), &ContentProbe::static_type());
    EXPECT_FALSE(heli.components()[0]->enabled());
    EXPECT_TRUE(heli.components()[1]->enabled());
    ASSERT_EQ(heli.child_count(), 2u);
    EXPECT_EQ(heli.child(0)->name(), "Rotor");
    EXPECT_EQ(heli.child(0)->layer(), 5);
    EXPECT_EQ(heli.child(1)->name(), "Tail");
    // The name UI and the plain number 5 given to Rotor lead to the same layer, so a file may use
    // either spelling.
    EXPECT_EQ(heli.child(1)->layer(), 5);
    EXPECT_EQ(heli.child(1)->parent(), &heli);

    // Omitted keys keep an object's defaults.
    GameObject& ground = *roots[1];
    EXPECT_EQ(ground.tag(), "Untagged");
    EXPECT_EQ(ground.layer(), 0);
    EXPECT_TRUE(ground.active_self());
    EXPECT_TRUE(ground.components().empty());
    EXPECT_EQ(ground.parent(), nullptr);
    EXPECT_EQ(content_calls().awakes, 0);  // built, not woken
}

// One probe holds a field of each kind. The values differ from what an untouched field would hold,
// except where the test deliberately leaves a field or member out.
TEST_F(ContentLoadTest, FieldsOfEveryKindTakeTheirValues) {
    auto roots = load_text(R"({"objects": [{"name": "P", "components": [{"type": "ContentProbe", "fields": {
        "flag": true, "count": -7, "speed": 3, "label": "hi",
        "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4.5], "turn": [0, 90, 0],
        "mood": "Angry", "numbers": [3, 1, 2], "pair": {"b": "x"}}}]}]})");
    ASSERT_EQ(roots.size(), 1u);
    const ContentProbe& p = probe_of(*roots[0]);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, -7);
    EXPECT_FLOAT_EQ(p.speed, 3.0f);  // an integer literal fills a float
    EXPECT_EQ(p.label, "hi");
    EXPECT_EQ(p.v2, Vec2(1, 2));
    EXPECT_EQ(p.v3, Vec3(1, 2, 3));
    EXPECT_EQ(p.v4, Vec4(1, 2, 3, 4.5f));
    // The file gives a rotation as three Euler angles in degrees while the field stores a
    // quaternion. The test converts back to angles and allows for rounding.
    expect_near(quat_to_euler(p.turn), {0, 90, 0});
    EXPECT_EQ(p.mood, ContentMood::Angry);
    // The list keeps the order of the file; 3, 1, 2 is unsorted so that a reordering would show.
    EXPECT_EQ(p.numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(p.pair.a, 0);  // members left out keep their defaults
    EXPECT_EQ(p.pair.b, "x");
    EXPECT_EQ(p.tint, Color{});  // fields left out too
    EXPECT_EQ(p.object.get(), nullptr);
}

TEST_F(ContentLoadTest, ColoursAndEnumsHaveSeveralSpellings) {
    auto roots = load_text(R"({"objects": [
        {"name": "Hex", "components": [{"type": "ContentProbe", "fields": {"tint": "#ff8000", "mood": "Busy"}}]},
        {"name": "HexAlpha", "components": [{"type": "ContentProbe", "fields": {"tint": "#FF800040", "mood": 2}}]},
        {"name": "Rgb", "components": [{"type": "ContentProbe", "fields": {"tint": [0.1, 0.2, 0.3], "mood": 0}}]},
        {"name": "Rgba", "components": [{"type": "ContentProbe", "fields": {"tint": [0.1, 0.2, 0.3, 0.4]}}]}]})");
    ASSERT_EQ(roots.size(), 4u);
    // Each pair of hex digits is one channel divided by 255: ff gives 1, 80 gives 128/255 and 00
    // gives 0. With no fourth pair, alpha is 1. Upper and lower case digits are both accepted.
    EXPECT_EQ(probe_of(*roots[0]).tint, (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(probe_of(*roots[0]).mood, ContentMood::Busy);
    EXPECT_EQ(probe_of(*roots[1]).tint, (Color{1, 128 / 255.0f, 0, 64 / 255.0f}));
    // An enum can be given by name or by number; 2 is Angry here and 0 is Calm further down.
    EXPECT_EQ(probe_of(*roots[1]).mood, ContentMood::Angry);
    // Three numbers are red, green and blue as they stand, not scaled by 255, and alpha again
    // falls back to 1. The next case supplies its own alpha as a fourth number.
    EXPECT_EQ(probe_of(*roots[2]).tint, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(probe_of(*roots[2]).mood, ContentMood::Calm);
    EXPECT_EQ(probe_of(*roots[3]).tint, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST_F(ContentLoadTest, PathReferencesResolveFromTheTopAndFromTheOwner) {
    // A leading slash starts at the top objects. Otherwise the path starts at the object that owns
    // the component, where "." is that object and ".." its parent. Several paths name objects that
    // come later in the file, so they can be resolved only after the whole tree has been built.
    auto roots = load_text(R"({"objects": [
        {"name": "Top", "components": [{"type": "ContentProbe", "fields": {
            "object": "./Child", "objects": ["/Top/Child/Leaf", ".", "../Other", null]}}],
         "children": [
           {"name": "Child", "components": [{"type": "ContentProbe", "fields": {
               "object": "..", "objects": ["../Sibling", "./Leaf", "../../Other"]}}],
            "children": [{"name": "Leaf"}]},
           {"name": "Sibling"}]},
        {"name": "Other", "components": [{"type": "ContentProbe", "fields": {"object": "/Top/Sibling", "target": "/Last"}}]},
        {"name": "Last", "components": [{"type": "ContentProbe"}, {"type": "ContentTarget"}]}]})");
    ASSERT_EQ(roots.size(), 3u);
    GameObject& top = *roots[0];
    GameObject& child = *top.child(0);
    GameObject& leaf = *child.child(0);
    GameObject& sibling = *top.child(1);
    GameObject& other = *roots[1];
    GameObject& last = *roots[2];

    const ContentProbe& at_top = probe_of(top);
    EXPECT_EQ(at_top.object.get(), &child);
    ASSERT_EQ(at_top.objects.size(), 4u);
    EXPECT_EQ(at_top.objects[0].get(), &leaf);
    EXPECT_EQ(at_top.objects[1].get(), &top);
    EXPECT_EQ(at_top.objects[2].get(), &other);  // a top object's siblings are the other tops
    // A null entry keeps its place in the list as an empty reference. Dropping it would make the
    // size 3 and shift whatever followed.
    EXPECT_EQ(at_top.objects[3].get(), nullptr);

    const ContentProbe& at_child = probe_of(child);
    EXPECT_EQ(at_child.object.get(), &top);
    ASSERT_EQ(at_child.objects.size(), 3u);
    EXPECT_EQ(at_child.objects[0].get(), &sibling);
    EXPECT_EQ(at_child.objects[1].get(), &leaf);
    // From Child, the first ".." reaches Top and the second leaves Top for the level of the top
    // objects, where Other is found by name.
    EXPECT_EQ(at_child.objects[2].get(), &other);

    // Forward references work, and a component reference picks that object's component of its type.
    EXPECT_EQ(probe_of(other).object.get(), &sibling);
    // Last lists a ContentProbe before its ContentTarget, so taking the object's first component
    // would give the wrong one. The type of the field decides.
    EXPECT_EQ(probe_of(other).target.get(), last.get_component<ContentTarget>());
}

TEST_F(ContentLoadTest, TopPathTriesEveryTopOfThatName) {
    auto roots = load_text(R"({"objects": [
        {"name": "Dup"},
        {"name": "Dup", "children": [{"name": "Inner"}]},
        {"name": "P", "components": [{"type": "ContentProbe", "fields": {"objects": ["/Dup", "/Dup/Inner"]}}]}]})");
    ASSERT_EQ(roots.size(), 3u);
    const ContentProbe& p = probe_of(*roots[2]);
    ASSERT_EQ(p.objects.size(), 2u);
    // With two tops of the same name, a path that ends at the name takes the first in file order.
    EXPECT_EQ(p.objects[0].get(), roots[0].get());
    // The first Dup has no Inner, so the search goes on to the second instead of failing. The
    // whole path has to match, not just its first name.
    EXPECT_EQ(p.objects[1].get(), roots[1]->child(0));
}

TEST_F(ContentLoadTest, TemplateReferencePointsAtTheLoadedTemplateRoot) {
    // The template has to be on disk before the scene is loaded, because loading the scene follows
    // the reference and reads it.
    write("templates/crate.json", R"({"template": {"name": "Crate", "components": [{"type": "ContentTarget"}]}})");
    auto roots = load_text(R"({"objects": [{"name": "Spawner", "components": [{"type": "ContentProbe", "fields": {
        "object": {"template": "templates/crate.json"}, "target": {"template": "./templates/crate.json"}}}]}]})");
    // Referring to a template makes no instance of it: the scene still has Spawner as its only
    // root.
    ASSERT_EQ(roots.size(), 1u);
    // Loaded once: every spelling of the file gives the same root.
    GameObject& crate = engine.content().load_template("templates/crate.json");
    const ContentProbe& p = probe_of(*roots[0]);
    EXPECT_EQ(p.object.get(), &crate);
    // The same kind of template reference fills a component field too, by taking the component of
    // the field's type on the template's root.
    EXPECT_EQ(p.target.get(), crate.get_component<ContentTarget>());
    EXPECT_EQ(crate.name(), "Crate");
    EXPECT_FALSE(crate.in_scene());
}

TEST_F(ContentLoadTest, InstancesCopyTheTemplateWithOverridesAndExtras) {
    // The template holds references of three sorts to its own child: an object, a component and a
    // binding target. Each of them must be moved when the template is copied.
    write("templates/marker.json", R"({"template": {"name": "Marker", "tag": "Marker", "components": [
        {"type": "ContentProbe", "fields": {"speed": 5, "label": "tmpl", "object": "./Light", "target": "./Light",
                                            "click": {"target": "./Light", "method": "Ping"}}}],
        "children": [{"name": "Light", "components": [{"type": "ContentTarget", "fields": {"value": 2}}]}]}})");
    // The first instance uses each way to change a copy: a new name and position, values set by
    // component type name, an added component and an added child. The second changes nothing and
    // shows what a plain copy looks like. The name "3" checks that a path such as /3/Light treats
    // digits as a name.
    auto roots = load_text(R"({"objects": [
        {"instance": "templates/marker.json", "name": "3", "position": [1, 0, 0],
         "set": {"ContentProbe": {"speed": 10, "object": "/Plain"}},
         "components": [{"type": "ContentTarget"}], "children": [{"name": "Extra"}]},
        {"instance": "templates/marker.json"},
        {"name": "Plain", "components": [{"type": "ContentProbe", "fields": {"objects": ["/3/Light", "/3/Extra"]}}]}]})");
    ASSERT_EQ(roots.size(), 3u);
    GameObject& marker = engine.content().load_template("templates/marker.json");
    GameObject& first = *roots[0];
    GameObject& second = *roots[1];

    EXPECT_EQ(first.name(), "3");
    EXPECT_EQ(first.tag(), "Marker");
    expect_near(first.transform().local_position(), {1, 0, 0});
    const ContentProbe& p1 = probe_of(first);
    EXPECT_FLOAT_EQ(p1.speed, 10);
    EXPECT_EQ(p1.label, "tmpl");  // fields not set keep the template's values
    // The override is a path in the scene, so it resolves to the scene's Plain and replaces the
    // template's ./Light.
    EXPECT_EQ(p1.object.get(), roots[2].get());
    // One component comes from the template and one from the instance. The children add up the
    // same way, with the template's Light ahead of the added Extra.
    ASSERT_EQ(first.components().size(), 2u);
    ASSERT_EQ(first.child_count(), 2u);
    EXPECT_EQ(first.child(0)->name(), "Light");
    EXPECT_EQ(first.child(1)->name(), "Extra");
    EXPECT_EQ(first.child(1)->parent(), &first);
    // References inside the template point into the copy, not into the template.
    EXPECT_EQ(p1.target.get(), first.child(0)->get_component<ContentTarget>());
    EXPECT_FLOAT_EQ(p1.target->value, 2);
    // The binding named an object, yet it holds Light's ContentTarget, the component that has the
    // Ping method. Like the plain references, it was moved into this copy.
    EXPECT_EQ(p1.click.target.get(), p1.target.get());
    // The scene can point into an instance, at copied and at added children alike.
    const ContentProbe& plain = probe_of(*roots[2]);
    ASSERT_EQ(plain.objects.size(), 2u);
    EXPECT_EQ(plain.objects[0].get(), first.child(0));
    EXPECT_EQ(plain.objects[1].get(), first.child(1));

    // An instance without a name takes the template's name unchanged, with no suffix added.
    EXPECT_EQ(second.name(), "Marker");
    const ContentProbe& p2 = probe_of(second);
    EXPECT_FLOAT_EQ(p2.speed, 5);
    // Each copy points at its own Light. If the copies shared one reference, changing one
    // instance's child would affect the other.
    EXPECT_EQ(p2.object.get(), second.child(0));
    EXPECT_EQ(second.child_count(), 1u);
    EXPECT_EQ(second.components().size(), 1u);

    // The template itself is left as it was.
    const ContentProbe& pt = probe_of(marker);
    // The first instance set speed to 10 and object to /Plain. The template still having 5 and its
    // own Light shows that overrides are written to the copy, so later instances start from the
    // original values.
    EXPECT_FLOAT_EQ(pt.speed, 5);
    EXPECT_EQ(pt.object.get(), marker.child(0));
    EXPECT_EQ(marker.child_count(), 1u);
    EXPECT_NE(&first, &marker);
}

TEST_F(ContentLoadTest, TemplatesNestOtherTemplates) {
    // Values are layered from the innermost template outwards: rotor sets speed 1, big_rotor adds
    // the label "big", and heli's Main then sets speed 400. An outer layer changes only the fields
    // it names.
    write("templates/rotor.json", R"({"template": {"name": "Rotor", "components": [{"type": "ContentProbe", "fields": {"speed": 1}}]}})");
    // A template whose root is itself a copy of another template.
    write("templates/big_rotor.json", R"({"template": {"instance": "templates/rotor.json", "name": "BigRotor",
        "set": {"ContentProbe": {"label": "big"}}}})");
    write("templates/heli.json", R"({"template": {"name": "Heli",
        "components": [{"type": "ContentProbe", "fields": {"object": "./Main"}}],
        "children": [{"instance": "templates/big_rotor.json", "name": "Main", "set": {"ContentProbe": {"speed": 400}}},
                     {"instance": "templates/rotor.json", "name": "Tail"}]}})");
    auto roots = load_text(R"({"objects": [{"instance": "templates/heli.json", "name": "Player"}]})");
    ASSERT_EQ(roots.size(), 1u);
    GameObject& player = *roots[0];
    GameObject* main = player.find_child("Main");
    GameObject* tail = player.find_child("Tail");
    ASSERT_TRUE(main && tail);
    EXPECT_FLOAT_EQ(probe_of(*main).speed, 400);
    // The label comes from the middle layer and survives the outer override, which touched only
    // speed.
    EXPECT_EQ(probe_of(*main).label, "big");
    EXPECT_FLOAT_EQ(probe_of(*tail).speed, 1);
    // Tail copies rotor directly and skips big_rotor, so its label is the probe's own default.
    EXPECT_EQ(probe_of(*tail).label, "default");
    // The child's template is called BigRotor and is renamed to Main where it is used. The path
    // ./Main works, so references are looked up by the new name.
    EXPECT_EQ(probe_of(player).object.get(), main);
    // The 400 set on Main did not travel back through big_rotor to rotor, whose own speed is still
    // 1.
    EXPECT_FLOAT_EQ(probe_of(engine.content().load_template("templates/rotor.json")).speed, 1);
    EXPECT_EQ(engine.content().load_template("templates/big_rotor.json").name(), "BigRotor");
}

TEST_F(ContentLoadTest, AFailedTemplateIsNotKeptAndCanBeLoadedOnceFixed) {
    // The two templates contain each other: a needs b, and b needs a again. Loading has to stop
    // with an error instead of recursing without end.
    write("templates/a.json", R"({"template": {"name": "A", "children": [{"instance": "templates/b.json"}]}})");
    write("templates/b.json", R"({"template": {"name": "B", "children": [{"instance": "templates/a.json"}]}})");
    write("scene.json", R"({"objects": [{"instance": "templates/a.json"}]})");
    // This calls load directly because load_text catches ContentError and records a test failure,
    // which would hide the exception expected here.
    EXPECT_THROW(load("scene.json"), ContentError);

    // Only b is rewritten. The second load therefore works only if neither the failed b nor the
    // half-built a was remembered from the first attempt.
    write("templates/b.json", R"({"template": {"name": "B"}})");
    std::vector<std::unique_ptr<GameObject>> roots;
    ASSERT_NO_THROW(roots = load("scene.json"));
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_NE(roots[0]->find_child("B"), nullptr);
}

TEST_F(ContentLoadTest, BindingsPickTheComponentAndConvertTheArgument) {
    // Controller has two components with a Ping method, and ContentOtherTarget comes first. The
    // bindings named Ping and Any differ in whether they say which component they want, so they
    // must end up on different ones.
    auto roots = load_text(R"({"objects": [
        {"name": "Controller", "components": [{"type": "ContentOtherTarget"}, {"type": "ContentTarget"}]},
        {"name": "Buttons", "children": [
          {"name": "Ping", "components": [{"type": "ContentProbe", "fields": {"click":
              {"target": "/Controller", "component": "ContentTarget", "method": "Ping"}}}]},
          {"name": "Any", "components": [{"type": "ContentProbe", "fields": {"click":
              {"target": "../../Controller", "method": "Ping"}}}]},
          {"name": "Count", "components": [{"type": "ContentProbe", "fields": {"click":
              {"target": "/Controller", "method": "SetCount", "arg": 3}}}]},
          {"name": "Speed", "components": [{"type": "ContentProbe", "fields": {"click":
              {"target": "/Controller", "method": "SetSpeed", "arg": 2}}}]},
          {"name": "Name", "components": [{"type": "ContentProbe", "fields": {"click":
              {"target": "/Controller", "method": "SetName", "arg": "Hi"}}}]},
          {"name": "Toggle", "components": [{"type": "ContentProbe", "fields": {"click":
              {"target": "/Controller", "method": "Toggle", "arg": true, "component": "ContentTarget"}}}]}]}]})");
    ASSERT_EQ(roots.size(), 2u);
    GameObject& controller = *roots[0];
    // Finds a button by name and returns its binding by reference, without copying it. The result
    // of find_child is dereferenced unchecked, so the name must be one of the children above.
    auto click = [&](const char* name) -> const Binding& { return probe_of(*roots[1]->find_child(name)).click; };

    EXPECT_EQ(click("Ping").target.get(), controller.get_component<ContentTarget>());
    EXPECT_EQ(click("Ping").method, "Ping");
    // A binding without an argument holds monostate, which keeps "no argument" distinct from zero,
    // false or an empty string.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(click("Ping").arg));
    // Without a component name the first component with that method is taken.
    EXPECT_EQ(click("Any").target.get(), controller.get_component<ContentOtherTarget>());
    // Comparing variants also compares which type they hold, so an int 3 does not equal a float 3.
    // The checks on the arguments therefore cover the conversion as well as the value.
    EXPECT_EQ(click("Count").arg, MethodArg{3});
    // The int literal was turned into the float the method takes, so the call goes through.
    EXPECT_EQ(click("Speed").arg, MethodArg{2.0f});
    EXPECT_EQ(click("Name").arg, MethodArg{std::string("Hi")});
    EXPECT_EQ(click("Toggle").arg, MethodArg{true});

    // The checks above looked at stored data; this calls each binding by method name. The target
    // is asserted first because it is dereferenced on the next line.
    for (const char* name : {"Ping", "Any", "Count", "Speed", "Name", "Toggle"}) {
        const Binding& b = click(name);
        ASSERT_NE(b.target.get(), nullptr) << name;
        EXPECT_TRUE(call_method(*b.target.get(), b.method, b.arg)) << name;
    }
    // Two bindings call Ping, but each target type keeps its own count: the named one raises the
    // shared counter and the other raises the field on ContentOtherTarget. Both being 1 confirms
    // that neither call reached the wrong component.
    EXPECT_EQ(content_calls().pings, 1);
    EXPECT_EQ(controller.get_component<ContentOtherTarget>()->pings, 1);
    EXPECT_EQ(content_calls().counts, 3);
    EXPECT_FLOAT_EQ(content_calls().speed, 2);
    EXPECT_EQ(content_calls().name, "Hi");
    EXPECT_TRUE(content_calls().toggled);
}

TEST_F(ContentLoadTest, ScenePathIsFoundUnderTheAssetRootOrAsGiven) {
    write("scenes/one.json", R"({"objects": [{"name": "One"}]})");
    // A relative path is joined to the asset root, which the fixture sets to the temporary folder.
    EXPECT_EQ(engine.content().resolve("scenes/one.json"), tmp.path() / "scenes/one.json");
    EXPECT_EQ(load("scenes/one.json").size(), 1u);
    // A path that already includes the folder is used as given. Loading the same scene a second
    // time builds a new set of objects, as each call hands ownership to its caller.
    EXPECT_EQ(engine.content().load_scene(tmp.path() / "scenes/one.json").size(), 1u);
}

}  // namespace
}  // namespace sky::content_test
