// The camera's per-layer cull distances come from the list once, at creation.
#include <array>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "tests/world/world_fixture.h"
#include "world/limit_render_distance.h"

namespace sky::world_test {
using namespace sky::world;
namespace {

// One row of the table below. The name becomes the suffix of the generated test's name, so it may
// hold only letters, digits and underscores and must differ from the other rows.
struct Case {
    const char* name;
    const char* entries;                  // the RenderLimitData list as content writes it
    std::array<float, 3> want;            // layers 8 (SmallProps), 9 (Trees), 0 (Default)
    const char* error;                    // the log line, or "" for none
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
    // instead of its raw bytes.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class RenderDistance : public WorldTest, public ::testing::WithParamInterface<Case> {};

// The camera comes with distances of its own (30 m on SmallProps), so a set-up that applies
// nothing is told apart from one that applies zeros.
TEST_P(RenderDistance, AppliesTheListToTheCameraOnItsObject) {
    const Case& c = GetParam();
    // The entries text is pasted in unquoted as a JSON value, so each row must supply a complete
    // array.
    load(std::string(R"({"layers": {"8": "SmallProps", "9": "Trees"}, "objects": [
      {"name": "MainCamera", "components": [
        {"type": "Camera", "fields": {"far_clip": 1000, "layer_cull_distances": [0, 0, 0, 0, 0, 0, 0, 0, 30]}},
        {"type": "LimitRenderDistance", "fields": {"RenderLimitData": )") + c.entries + "}}]}]}");
    auto& cam = *engine.find("/MainCamera")->get_component<Camera>();
    EXPECT_FLOAT_EQ(cam.layer_cull_distance(8), c.want[0]);
    EXPECT_FLOAT_EQ(cam.layer_cull_distance(9), c.want[1]);
    EXPECT_FLOAT_EQ(cam.layer_cull_distance(0), c.want[2]);
    // The whole log is compared, so an extra line fails a row just as a missing one does.
    if (*c.error) EXPECT_EQ(log.texts(), std::vector<std::string>{c.error});
    else EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.texts());
}

// An empty list still overwrites the camera's own 30 on layer 8 with 0. In the unknown-layer row
// that 30 survives and Trees stays at 0 although its entry is valid, so one bad name must reject
// the list before any distance is set. The entry number in the message counts from zero.
INSTANTIATE_TEST_SUITE_P(
    Lists, RenderDistance,
    ::testing::Values(
        Case{"EmptyListGivesEveryLayerTheFarClip", "[]", {0, 0, 0}, ""},
        Case{"EntryWithoutADistanceCullsAt200", R"([{"LayerName": "SmallProps"}])", {200, 0, 0}, ""},
        Case{"EachEntrySetsItsOwnLayer",
             R"([{"LayerName": "SmallProps", "RenderDistance": 150}, {"LayerName": "Default", "RenderDistance": 900}])",
             {150, 0, 900}, ""},
        Case{"LaterEntryForTheSameLayerWins",
             R"([{"LayerName": "SmallProps", "RenderDistance": 150}, {"LayerName": "Trees", "RenderDistance": 400},
                 {"LayerName": "SmallProps", "RenderDistance": 90}])",
             {90, 400, 0}, ""},
        Case{"UnknownLayerAppliesNothing",
             R"([{"LayerName": "Trees", "RenderDistance": 400}, {"LayerName": "Shrubs", "RenderDistance": 50}])",
             {30, 0, 0},
             "LimitRenderDistance on '/MainCamera': entry 1 names no layer \"Shrubs\"; no render distance applied"}),
    [](const auto& info) { return std::string(info.param.name); });

using RenderDistanceSetUp = WorldTest;

// The component must leave its camera reference empty here as well as log, and the exact log match
// allows no second message.
TEST_F(RenderDistanceSetUp, WithoutACameraLogsAndDoesNothing) {
    load(R"({"objects": [{"name": "Rig", "components": [
      {"type": "LimitRenderDistance", "fields": {"RenderLimitData": [{"LayerName": "Default", "RenderDistance": 5}]}}]}]})");
    EXPECT_EQ(log.texts(), std::vector<std::string>{"LimitRenderDistance was not attached to a camera!"});
    EXPECT_FALSE(engine.find("/Rig")->get_component<LimitRenderDistance>()->SelfCamera);
}

// The limit of 150 falls between the two bins at 100 and 180. The tower also stands at 180 but has
// no layer entry, so its visibility shows that the limit, not the distance alone, hides the far
// bin.
TEST_F(RenderDistanceSetUp, SmallSceneryStopsBeingDrawnSoonerThanBuildings) {
    load(R"({"layers": {"8": "SmallProps"}, "objects": [
      {"name": "MainCamera", "components": [{"type": "Camera"}, {"type": "LimitRenderDistance",
        "fields": {"RenderLimitData": [{"LayerName": "SmallProps", "RenderDistance": 150}]}}]},
      {"name": "NearBin", "layer": "SmallProps", "position": [0, 0, 100], "components": [{"type": "MeshRenderer"}]},
      {"name": "FarBin", "layer": "SmallProps", "position": [0, 0, 180], "components": [{"type": "MeshRenderer"}]},
      {"name": "FarTower", "position": [0, 0, 180], "components": [{"type": "MeshRenderer"}]}]})");
    // Visibility is a result of drawing, so a frame has to run before it is read.
    steps(1);
    auto seen = [&](const char* path) { return engine.find(path)->get_component<MeshRenderer>()->is_visible(); };
    EXPECT_TRUE(seen("/NearBin"));
    EXPECT_FALSE(seen("/FarBin"));
    EXPECT_TRUE(seen("/FarTower"));

    // Applied once: a later edit of the list changes nothing.
    auto& limit = *engine.find("/MainCamera")->get_component<LimitRenderDistance>();
    // A limit of 500 would take in the bin at 180, so its staying hidden after another frame shows
    // that the list is not read again.
    limit.RenderLimitData[0].RenderDistance = 500;
    steps(1);
    EXPECT_FALSE(seen("/FarBin"));
}

}  // namespace
}  // namespace sky::world_test
