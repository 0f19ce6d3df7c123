// The populate_list tool's work: PopulateList run on a file's managers, lists saved as paths.
#include <nlohmann/json.hpp>

#include "engine/content/content_library.h"
#include "tests/world/world_fixture.h"
#include "world/prop_list_file.h"
#include "world/unfreeze_manager.h"

namespace sky::world_test {
using namespace sky::world;
namespace {

using nlohmann::json;

// The smallest prop the tests need. Each instance of it carries the UnfreezeOnCollision that a
// manager's list refers to.
constexpr const char* prop_template = R"({"template": {"name": "P", "components": [
  {"type": "MeshRenderer"}, {"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "UnfreezeOnCollision"}]}})";

class PropListFile : public ::testing::Test {
protected:
    // The street template holds both a manager and a prop, so a scene that uses it has a manager
    // whose components are not written in the scene file itself.
    PropListFile() {
        test::write_file(assets / "templates/p.json", prop_template);
        test::write_file(assets / "templates/street.json", R"({"template": {"name": "Street",
          "components": [{"type": "UnfreezeManager"}],
          "children": [{"instance": "templates/p.json", "name": "Inner"}]}})");
    }
    // Layer names are handed in separately because a bare fragment has no layers table of its own,
    // and prop A below names SmallProps.
    PropListOutcome run(const std::filesystem::path& file) {
        return populate_prop_lists({.file = file, .asset_root = assets, .layers = {{8, "SmallProps"}}});
    }
    // The file loaded as a game would load it: each listed reference, by object path.
    std::vector<std::string> loaded_list(const std::filesystem::path& scene, const std::string& manager) {
        // A fresh engine for each call means the references can come only from what was saved in
        // the file.
        Engine engine(EngineConfig{.data_root = dir / "data", .asset_root = assets, .write_log_file = false});
        std::vector<std::string> out;
        // A marker is returned because ASSERT macros work only in functions returning void. The
        // caller's comparison then fails and shows the marker.
        if (!engine.load_scene_now(scene)) return {"(load failed)"};
        for (const auto& ref : engine.find(manager)->get_component<UnfreezeManager>()->UnfreezeRigidbodies)
            out.push_back(ref ? ref->game_object().path() : "(empty)");
        return out;
    }

    // Must stay declared before assets, whose initializer uses it, since members are initialized
    // in declaration order.
    test::TempDir dir;
    std::filesystem::path assets = dir / "assets";
};

TEST_F(PropListFile, FragmentGetsTheListOfItsActivePropsAndNothingElseChanges) {
    // A is a direct child and B sits one level down, so both are listed. C is left out because its
    // parent Shed is inactive, which gives one manager and two props.
    const char* text = R"([
      {"name": "Props", "components": [{"type": "UnfreezeManager", "fields": {"UnfreezeRigidbodies": []}}],
       "children": [
         {"instance": "templates/p.json", "name": "A", "layer": "SmallProps"},
         {"name": "Street", "children": [{"instance": "templates/p.json", "name": "B", "position": [4, 0, 0]}]},
         {"name": "Shed", "active": false, "children": [{"instance": "templates/p.json", "name": "C"}]}]},
      {"name": "Sign", "position": [1, 2, 3], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cone"}}]}
    ])";
    auto file = test::write_file(assets / "scenes/props.json", text);
    PropListOutcome out = run(file);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.managers, 1);
    EXPECT_EQ(out.props_listed, 2);

    json written = json::parse(test::read_file(file));
    EXPECT_EQ(written[0]["components"][0]["fields"]["UnfreezeRigidbodies"], json({"/Props/A", "/Props/Street/B"}));
    json original = json::parse(text);
    // Emptying the list again undoes the one expected change, so the rest can be compared in one
    // go. The comparison is of parsed values and ignores spacing and key order.
    written[0]["components"][0]["fields"]["UnfreezeRigidbodies"] = json::array();
    EXPECT_EQ(written, original);

    // Spliced into a scene, the paths name the same props.
    json scene = {{"layers", {{"8", "SmallProps"}}}, {"objects", json::parse(test::read_file(file))}};
    auto scene_file = test::write_file(dir / "scene.json", scene.dump());
    EXPECT_EQ(loaded_list(scene_file, "/Props"), (std::vector<std::string>{"/Props/A", "/Props/Street/B"}));
}

TEST_F(PropListFile, ManagerFromATemplateGetsItsListThroughSet) {
    // Street's own entry has no components array to edit, so the list has to be stored as an
    // override under set, keyed by component type. Inner, from the template, comes before D, which
    // the scene adds.
    auto file = test::write_file(dir / "scene.json", R"({"objects": [
      {"instance": "templates/street.json", "name": "Street",
       "children": [{"instance": "templates/p.json", "name": "D"}]}]})");
    PropListOutcome out = run(file);
    ASSERT_TRUE(out.ok) << out.message;
    json written = json::parse(test::read_file(file));
    EXPECT_EQ(written["objects"][0]["set"]["UnfreezeManager"]["UnfreezeRigidbodies"],
              json({"/Street/Inner", "/Street/D"}));
    // Loading the result shows that the override reaches the manager and that both paths resolve
    // to live props.
    EXPECT_EQ(loaded_list(file, "/Street"), (std::vector<std::string>{"/Street/Inner", "/Street/D"}));
}

// A file the tool must refuse. The message part is matched as a substring, so it needs only the
// words that tell this refusal from the others.
struct Refusal {
    const char* name;
    const char* text;
    const char* message_part;
    friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

class PropListRefusal : public PropListFile, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PropListRefusal, LeavesTheFileAsItWasAndSaysWhy) {
    auto file = test::write_file(assets / "scenes/props.json", GetParam().text);
    PropListOutcome out = run(file);
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.message.find(GetParam().message_part), std::string::npos) << out.message;
    EXPECT_NE(out.message.find(file.string()), std::string::npos) << out.message;
    // Raw text is compared here, so even a rewrite with the same content but other formatting
    // would fail.
    EXPECT_EQ(test::read_file(file), GetParam().text);
}

// The first row gives two siblings the path /Props/A, which could not tell them apart. In the
// second the manager is sound and the fault lies in another object, whose place is given with
// indexes from zero. The last row is valid JSON but neither an array of objects nor a scene with
// an objects list.
INSTANTIATE_TEST_SUITE_P(
    Files, PropListRefusal,
    ::testing::Values(
        Refusal{"TwoPropsOfOneName",
                R"([{"name": "Props", "components": [{"type": "UnfreezeManager"}], "children": [
                     {"instance": "templates/p.json", "name": "A"}, {"instance": "templates/p.json", "name": "A"}]}])",
                "the prop /Props/A cannot be named by its path"},
        Refusal{"BrokenContentNamesItsPlace",
                R"([{"name": "Props", "components": [{"type": "UnfreezeManager"}]},
                    {"name": "X", "components": [{"type": "NoSuchThing"}]}])",
                ": $[1].components[0].type: unknown component type \"NoSuchThing\""},
        Refusal{"NoManager", R"([{"name": "Props"}])", "no UnfreezeManager"},
        Refusal{"NotJson", R"([{"name": )", "not JSON"},
        Refusal{"NeitherSceneNorFragment", R"({"name": "Props"})", "expected a scene"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sky::world_test
