// A mission environment written as content: the route, its arrow and the AI helicopter's path
// load by name, and a copy of the template points into itself, not back at the template.
#include <gtest/gtest.h>

#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "missions/ai_path_mover.h"
#include "missions/checkpoint_controller.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

constexpr const char* environment = R"({"template": {"name": "Mission", "children": [
  {"name": "AIHeli", "position": [0, 50, 0], "components": [
     {"type": "AIPathMover", "fields": {"waypoints": ["../P0", "../P1"], "speed": 30, "loop_mode": "none",
                                        "rotorSpeed": 12, "MainRotor": "./Main", "BackRotor": "./Tail"}}],
   "children": [{"name": "Main"}, {"name": "Tail"}, {"name": "Fire", "active": false}]},
  {"name": "P0", "position": [0, 50, 0]},
  {"name": "P1", "position": [0, 50, 300]},
  {"name": "Arrow", "components": [{"type": "LookAtTargetController", "fields": {"smooth": false, "damping": 3}}]},
  {"name": "Route", "components": [{"type": "CheckpointController",
     "fields": {"CheckpointsList": ["../CP0", "../CP1"], "Arrow": "../Arrow"}}]},
  {"name": "CP0", "tag": "CheckPoint", "components": [{"type": "Checkpoint"}]},
  {"name": "CP1", "tag": "CheckPoint", "components": [{"type": "Checkpoint"}]}
]}})";

class MissionContent : public ::testing::Test {
protected:
    ~MissionContent() override { engine.clear_scene(); }
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir / "data", .asset_root = dir / "assets", .write_log_file = false}};
};

TEST_F(MissionContent, ACopyOfTheEnvironmentRunsOnItsOwnObjects) {
    write_file(dir / "assets" / "templates" / "mission.json", environment);
    GameObject& t = engine.content().load_template("templates/mission.json");
    GameObject& copy = engine.instantiate(t);
    engine.frame(1.0 / 60);

    auto* mover = copy.child(0)->get_component<missions::AIPathMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->loop_mode, platform::PathLoop::None);
    EXPECT_EQ(mover->rotorSpeed, 12);
    EXPECT_FLOAT_EQ(mover->speed, 30);
    EXPECT_EQ(mover->MainRotor.get(), copy.child(0)->child(0));
    ASSERT_EQ(mover->waypoints.size(), 2u);
    EXPECT_EQ(mover->waypoints[1].get(), copy.find_child("P1"));

    auto* route = copy.find_child("Route")->get_component<missions::CheckpointController>();
    ASSERT_EQ(route->CheckpointsList.size(), 2u);
    EXPECT_EQ(&route->CheckpointsList[0]->game_object(), copy.find_child("CP0"));
    EXPECT_EQ(&route->Arrow->game_object(), copy.find_child("Arrow"));
    EXPECT_FALSE(route->Arrow->smooth);
    EXPECT_EQ(route->Arrow->Target.get(), copy.find_child("CP0")) << "the route started on the copy";
    EXPECT_FALSE(copy.find_child("CP1")->active_self());
    EXPECT_TRUE(t.find_child("CP1")->active_self()) << "the template is untouched";
}

TEST_F(MissionContent, AnUnknownLoopModeStopsTheLoadNamingTheFile) {
    std::string bad = environment;
    bad.replace(bad.find("\"none\""), 6, "\"bounce\"");
    write_file(dir / "assets" / "templates" / "mission.json", bad);
    try {
        engine.content().load_template("templates/mission.json");
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("mission.json"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace sky::test
