// Content that must not load: each case is the smallest file showing one fault, with where the
// error has to point and words its message has to contain.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/content/content_fixture.h"

namespace sky::content_test {
namespace {

// One row of the table below: the test writes the files and the scene, loads the scene, and
// compares the error with place and words. Rows are filled by position, so a new member belongs at
// the end with a default, as files has, or the existing rows would shift.
struct ErrorCase {
    // Becomes the last part of the gtest test name, so it must be unique in the table and made of
    // letters, digits and underscores only.
    std::string name;
    // The full text of scene.json, which may be invalid JSON on purpose.
    std::string scene;
    std::string place;
    // Each entry must occur somewhere in the problem text, in any order. They are fragments, so
    // the rest of a message can be reworded without touching the table.
    std::vector<std::string> words;
    // Pairs of file name and text. A row that expects a template to be missing leaves this empty.
    std::vector<std::pair<std::string, std::string>> files = {};  // templates next to the scene
};

// gtest finds this by argument-dependent lookup and uses it when it prints the parameter. Without
// it, a type that gtest can't print is shown as a dump of its raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Object A with a ContentProbe carrying these fields, and object C with a ContentTarget.
std::string probe_scene(const std::string& fields) {
    // The argument is spliced between the braces of "fields", so it is a list of JSON members
    // without braces of its own, such as "speed": 1. The cases lean on this layout: "/C" resolves
    // and has the methods that bindings name, "/A" has no ContentTarget, and no object has
    // children, so "/A/Kid" leads nowhere.
    return R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe", "fields": {)" + fields +
           R"(}}]}, {"name": "C", "components": [{"type": "ContentTarget"}]}]})";
}
// Must match where probe_scene() puts the fields. The text is appended as it is, so it can reach
// deeper: "pair.c" gives "$.objects[0].components[0].fields.pair.c", and "numbers[1]" points at
// the second array element.
std::string field_at(const std::string& field) { return "$.objects[0].components[0].fields." + field; }

// The extra text lands right after the value of "instance", inside the same object, so it has to
// start with a comma, as in , "set": []. Left empty, it gives an instance with no overrides.
std::string one_instance(const std::string& extra = "") {
    return R"({"objects": [{"instance": "templates/t.json")" + extra + "}]}";
}
// Loads without fault, so a case that uses it fails only for what the scene asks of it. It has a
// ContentProbe for "set" to override and no ContentTarget, which the "has no ContentTarget" cases
// need. It must stay above error_cases: globals in one source file are initialised in order, and
// the table copies this string while it is being built.
const std::string plain_template = R"({"template": {"name": "T", "components": [{"type": "ContentProbe"}]}})";

// Some values sit just past a limit. 2147483648 is one more than the largest int; 4294967296 is
// 2^32, which cut to 32 bits would turn into 0, a valid layer and a valid argument, so the range
// has to be checked before narrowing. 1e39 is a fine double but too big for a float. Mood 3 is one
// past Angry, which is 2. In the syntax errors the column is that of the last character of the
// unexpected token: "tag" fills columns 3 to 7 of its line, so 7 is expected.
const std::vector<ErrorCase> error_cases = {
    // The file as a whole.
    {"SyntaxErrorGivesLineAndColumn", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "line 2, column 16",
     {"JSON syntax error", "unexpected '}'"}},
    {"TruncatedFile", R"({"objects": [)", "line 1, column 14", {"JSON syntax error", "end of input"}},
    {"TopIsNotAnObject", "[]", "$", {"expected an object"}},
    {"UnknownTopKey", R"({"objects": [], "extras": 1})", "$.extras", {"unknown key"}},
    {"ObjectsNotAnArray", R"({"objects": {}})", "$", {"\"objects\" array"}},
    {"BuiltInLayerNumber", R"({"layers": {"3": "Low"}, "objects": []})", "$.layers.3", {"8..31"}},
    {"LayerNumberWithJunk", R"({"layers": {"8x": "Low"}, "objects": []})", "$.layers.8x", {"8..31"}},
    {"LayerNameNotAString", R"({"layers": {"9": 1}, "objects": []})", "$.layers.9", {"name string"}},

    // Object keys.
    {"ObjectNotAnObject", R"({"objects": [3]})", "$.objects[0]", {"expected an object", "got an integer"}},
    {"ObjectWithoutName", R"({"objects": [{"tag": "A"}]})", "$.objects[0]", {"\"name\""}},
    {"UnknownObjectKey", R"({"objects": [{"name": "A", "colour": 1}]})", "$.objects[0].colour", {"unknown key"}},
    {"NameNotAString", R"({"objects": [{"name": 5}]})", "$.objects[0].name", {"expected a string", "got an integer"}},
    {"PositionTooShort", R"({"objects": [{"name": "A", "position": [1, 2]}]})", "$.objects[0].position",
     {"3 numbers"}},
    {"ScaleWithAString", R"({"objects": [{"name": "A", "scale": [1, "2", 3]}]})", "$.objects[0].scale",
     {"3 numbers"}},
    {"UnknownLayerName", R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", "$.objects[0].layer",
     {"layer name", "\"Nowhere\""}},
    {"LayerNumberTooBig", R"({"objects": [{"name": "A", "layer": 32}]})", "$.objects[0].layer", {"0..31"}},
    {"LayerNumberPastInt", R"({"objects": [{"name": "A", "layer": 4294967296}]})", "$.objects[0].layer", {"0..31"}},
    {"ActiveNotABool", R"({"objects": [{"name": "A", "active": 1}]})", "$.objects[0].active", {"expected a bool"}},
    {"SetOnAPlainObject", R"({"objects": [{"name": "A", "set": {}}]})", "$.objects[0].set",
     {"only for template instances"}},
    {"ChildrenNotAnArray", R"({"objects": [{"name": "A", "children": {}}]})", "$.objects[0].children",
     {"expected an array"}},
    {"FaultDeepInAChild",
     R"({"objects": [{"name": "A", "children": [{"name": "B"},
        {"name": "C", "components": [{"type": "ContentProbe", "fields": {"speed": true}}]}]}]})",
     "$.objects[0].children[1].components[0].fields.speed", {"expected a number", "got a bool"}},

    // Components.
    {"ComponentsNotAnArray", R"({"objects": [{"name": "A", "components": {}}]})", "$.objects[0].components",
     {"expected an array"}},
    {"UnknownComponentType",
     R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe"}, {"type": "ContentNope"}]}]})",
     "$.objects[0].components[1].type", {"unknown component type \"ContentNope\""}},
    {"ComponentWithoutType", R"({"objects": [{"name": "A", "components": [{"fields": {}}]}]})",
     "$.objects[0].components[0]", {"\"type\""}},
    {"UnknownComponentKey", R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe", "field": {}}]}]})",
     "$.objects[0].components[0].field", {"unknown key"}},
    {"EnabledNotABool", R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe", "enabled": "no"}]}]})",
     "$.objects[0].components[0].enabled", {"expected a bool"}},
    {"FieldsNotAnObject", R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe", "fields": []}]}]})",
     "$.objects[0].components[0].fields", {"expected an object"}},
    {"UnknownField", probe_scene(R"("sped": 1)"), field_at("sped"), {"unknown field of ContentProbe", "speed"}},

    // Values of the wrong type or out of range.
    {"FloatGivenString", probe_scene(R"("speed": "fast")"), field_at("speed"), {"expected a number", "got a string"}},
    {"FloatOverflows", probe_scene(R"("speed": 1e39)"), field_at("speed"), {"finite"}},
    {"IntGivenFraction", probe_scene(R"("count": 1.5)"), field_at("count"), {"expected an integer", "got a number"}},
    {"IntPastInt", probe_scene(R"("count": 2147483648)"), field_at("count"), {"32-bit"}},
    {"IntPastLongLong", probe_scene(R"("count": 18446744073709551615)"), field_at("count"), {"32-bit"}},
    {"BoolGivenInt", probe_scene(R"("flag": 1)"), field_at("flag"), {"expected a bool"}},
    {"StringGivenInt", probe_scene(R"("label": 3)"), field_at("label"), {"expected a string"}},
    {"Vec2GivenThree", probe_scene(R"("v2": [1, 2, 3])"), field_at("v2"), {"2 numbers"}},
    {"Vec3WithAString", probe_scene(R"("v3": [1, "2", 3])"), field_at("v3"), {"3 numbers"}},
    {"EulerTooShort", probe_scene(R"("turn": [0, 90])"), field_at("turn"), {"Euler"}},
    {"ColourHexTooShort", probe_scene(R"("tint": "#12345")"), field_at("tint"), {"colour"}},
    {"ColourHexNotHex", probe_scene(R"("tint": "#gg0000")"), field_at("tint"), {"colour"}},
    {"ColourTwoNumbers", probe_scene(R"("tint": [1, 0])"), field_at("tint"), {"colour"}},
    {"EnumUnknownName", probe_scene(R"("mood": "Sleepy")"), field_at("mood"), {"\"Calm\"", "\"Angry\""}},
    {"EnumNumberOutOfRange", probe_scene(R"("mood": 3)"), field_at("mood"), {"\"Calm\"", "\"Angry\""}},
    {"EnumGivenBool", probe_scene(R"("mood": true)"), field_at("mood"), {"got a bool"}},
    {"ArrayElementWrong", probe_scene(R"("numbers": [1, "two"])"), field_at("numbers[1]"), {"expected an integer"}},
    {"StructUnknownMember", probe_scene(R"("pair": {"c": 1})"), field_at("pair.c"), {"unknown member", "a, b"}},
    {"StructMemberWrong", probe_scene(R"("pair": {"a": "x"})"), field_at("pair.a"), {"expected an integer"}},

    // References.
    {"DanglingTopPath", probe_scene(R"("object": "/Nowhere")"), field_at("object"),
     {"\"/Nowhere\"", "resolves to no object"}},
    {"DanglingChildPath", probe_scene(R"("object": "/A/Kid")"), field_at("object"), {"resolves to no object"}},
    {"DanglingRelativePath", probe_scene(R"("object": "./Kid")"), field_at("object"), {"resolves to no object"}},
    {"PathAboveTheTop", probe_scene(R"("object": "../../C")"), field_at("object"), {"resolves to no object"}},
    {"PathWithoutAStart", probe_scene(R"("object": "C")"), field_at("object"), {"starting with"}},
    {"ReferenceGivenNumber", probe_scene(R"("object": 5)"), field_at("object"),
     {"object reference", "got an integer"}},
    {"TemplateNameNotAString", probe_scene(R"("object": {"template": 5})"), field_at("object"), {"\"template\""}},
    {"DanglingInArray", probe_scene(R"("objects": ["/C", "/B"])"), field_at("objects[1]"),
     {"resolves to no object"}},
    {"ComponentRefToObjectWithoutIt", probe_scene(R"("target": "/A")"), field_at("target"),
     {"\"/A\" has no ContentTarget"}},
    {"ComponentRefToTemplateWithoutIt", probe_scene(R"("target": {"template": "templates/t.json"})"),
     field_at("target"), {"has no ContentTarget"}, {{"templates/t.json", plain_template}}},
    {"MissingTemplateInAField", probe_scene(R"("object": {"template": "templates/gone.json"})"), field_at("object"),
     {"templates/gone.json", "not found"}},

    // Bindings.
    {"BindingUnknownMethod", probe_scene(R"("click": {"target": "/C", "method": "Nope"})"), field_at("click"),
     {"\"/C\" has no component with a method Nope taking no argument"}},
    {"BindingArgOfWrongKind", probe_scene(R"("click": {"target": "/C", "method": "SetCount", "arg": "x"})"),
     field_at("click"), {"SetCount", "taking a string"}},
    {"BindingFloatForIntParameter", probe_scene(R"("click": {"target": "/C", "method": "SetCount", "arg": 1.5})"),
     field_at("click"), {"SetCount", "taking a float"}},
    {"BindingArgForNoParameter", probe_scene(R"("click": {"target": "/C", "method": "Ping", "arg": 3})"),
     field_at("click"), {"Ping", "taking an int"}},
    {"BindingUnknownKey", probe_scene(R"("click": {"target": "/C", "method": "Ping", "when": 1})"),
     field_at("click.when"), {"unknown key"}},
    {"BindingDanglingTarget", probe_scene(R"("click": {"target": "/Gone", "method": "Ping"})"),
     field_at("click.target"), {"resolves to no object"}},
    {"BindingWithoutMethod", probe_scene(R"("click": {"target": "/C"})"), field_at("click"), {"\"method\""}},
    {"BindingWithoutTarget", probe_scene(R"("click": {"method": "Ping"})"), field_at("click"), {"\"target\""}},
    {"BindingComponentTargetLacks",
     probe_scene(R"("click": {"target": "/C", "component": "ContentProbe", "method": "Ping"})"), field_at("click"),
     {"has no ContentProbe with a method Ping"}},
    {"BindingComponentNotAString", probe_scene(R"("click": {"target": "/C", "component": 3, "method": "Ping"})"),
     field_at("click.component"), {"component type name"}},
    {"BindingArgArray", probe_scene(R"("click": {"target": "/C", "method": "SetCount", "arg": [1]})"),
     field_at("click.arg"), {"expected no argument or one int"}},
    {"BindingArgPastInt", probe_scene(R"("click": {"target": "/C", "method": "SetCount", "arg": 4294967296})"),
     field_at("click.arg"), {"32-bit"}},
    {"BindingGivenString", probe_scene(R"("click": "/C")"), field_at("click"), {"binding"}},

    // Templates and instances: the scene's place, then the template's own file and place.
    {"MissingTemplateFile", one_instance(), "$.objects[0].instance", {"templates/t.json", "not found"}},
    {"InstanceNameNotAString", R"({"objects": [{"instance": 3}]})", "$.objects[0].instance", {"template file name"}},
    {"TemplateSyntaxError", one_instance(), "$.objects[0].instance",
     {"templates/t.json: line 3, column 7", "unexpected string literal"},
     {{"templates/t.json", "{\"template\": {\n  \"name\": \"T\"\n  \"tag\": \"X\"}}"}}},
    {"TemplateWithoutTemplateKey", one_instance(), "$.objects[0].instance", {"templates/t.json: $: ", "\"template\""},
     {{"templates/t.json", R"({"name": "T"})"}}},
    {"TemplateWithUnknownField", one_instance(), "$.objects[0].instance",
     {"templates/t.json: $.template.components[0].fields.bogus", "unknown field"},
     {{"templates/t.json",
       R"({"template": {"name": "T", "components": [{"type": "ContentProbe", "fields": {"bogus": 1}}]}})"}}},
    {"FaultInANestedTemplate", one_instance(), "$.objects[0].instance",
     {"templates/t.json: $.template.children[0].instance", "templates/inner.json: $.template.fields"},
     {{"templates/t.json", R"({"template": {"name": "T", "children": [{"instance": "templates/inner.json"}]}})"},
      {"templates/inner.json", R"({"template": {"name": "I", "fields": {}}})"}}},
    {"TemplateInstancesItself", one_instance(), "$.objects[0].instance", {"refers to itself"},
     {{"templates/t.json", R"({"template": {"name": "T", "children": [{"instance": "templates/t.json"}]}})"}}},
    {"TemplateCycleThroughAnother", one_instance(), "$.objects[0].instance", {"refers to itself"},
     {{"templates/t.json", R"({"template": {"name": "T", "children": [{"instance": "templates/u.json"}]}})"},
      {"templates/u.json", R"({"template": {"instance": "templates/t.json"}})"}}},
    {"SetForAComponentTheTemplateLacks", one_instance(R"(, "set": {"ContentTarget": {"value": 1}})"),
     "$.objects[0].set.ContentTarget", {"has no ContentTarget"}, {{"templates/t.json", plain_template}}},
    {"SetUnknownField", one_instance(R"(, "set": {"ContentProbe": {"bogus": 1}})"),
     "$.objects[0].set.ContentProbe.bogus", {"unknown field of ContentProbe"}, {{"templates/t.json", plain_template}}},
    {"SetWrongValue", one_instance(R"(, "set": {"ContentProbe": {"speed": "x"}})"),
     "$.objects[0].set.ContentProbe.speed", {"expected a number"}, {{"templates/t.json", plain_template}}},
    {"SetNotAnObject", one_instance(R"(, "set": [])"), "$.objects[0].set", {"expected an object"},
     {{"templates/t.json", plain_template}}},
};

// Joins the shared content fixture with gtest's value parameter, so GetParam() yields one
// ErrorCase. Each case runs as a test of its own with a new fixture object, and one failing case
// doesn't hide the others.
class ContentErrorTest : public ContentTest, public ::testing::WithParamInterface<ErrorCase> {};

// Runs once for each row. The load has to end in a ContentError; returning normally fails the
// test, and an exception of another type isn't caught here, so gtest reports it as a failure too.
// The checks in the handler are non-fatal, so one run shows each part of the error that is off.
TEST_P(ContentErrorTest, StopsTheLoadNamingFilePlaceAndExpectation) {
    const ErrorCase& c = GetParam();
    // The templates have to be in place before the load below, or a case about a fault inside a
    // template would end in "not found" instead.
    for (const auto& [name, text] : c.files) write(name, text);
    write("scene.json", c.scene);
    try {
        // Reaching the next line means that the faulty content was accepted. The result is kept
        // only to report how many objects came out, and FAIL() then leaves the test at once.
        auto roots = load("scene.json");
        FAIL() << "loaded " << roots.size() << " objects";
    } catch (const ContentError& e) {
        // Holds for faults inside templates as well: the error is pinned to the scene being
        // loaded, and the template's own file and place are part of the problem text. For
        // TemplateWithUnknownField the place is "$.objects[0].instance", while the problem holds
        // "templates/t.json: $.template.components[0].fields.bogus". With nested templates the
        // problem names each file on the way down.
        EXPECT_EQ(e.file(), "scene.json");
        EXPECT_EQ(e.place(), c.place) << e.what();
        // Searches the problem alone and not what(), since what() also holds the file and the
        // place and could match a word by accident. In UnknownField the place ends in "sped", so
        // finding "speed" shows that the message itself offers the nearby name.
        for (const auto& w : c.words) EXPECT_NE(e.problem().find(w), std::string::npos) << "no \"" << w << "\" in " << e.what();
        // Fixes the one-line form that a reader of the log sees, such as "scene.json: $.extras: "
        // followed by the problem, and keeps the three accessors in step with it.
        EXPECT_EQ(std::string(e.what()), e.file() + ": " + e.place() + ": " + e.problem());
    }
}

// The name function replaces gtest's default numbering, so a case can be picked by a filter such
// as *UnknownField and keeps its name when rows are added above it.
INSTANTIATE_TEST_SUITE_P(Content, ContentErrorTest, ::testing::ValuesIn(error_cases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sky::content_test
