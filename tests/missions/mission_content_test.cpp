// Mission environments as content: one written here loads by name and its copy points into
// itself; the fifteen of the game scene hold what the mission code takes for granted and never
// checks while it runs.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/canvas_handler.h"
#include "helicopter/helicopter_controller.h"
#include "hub/mission_table.h"
#include "missions/ai_path_mover.h"
#include "missions/checkpoint_controller.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

// A small mission under a single root. Paths are read from the object that holds the component:
// "../P0" is a sibling and "./Main" a child. The order of children counts too, as the AI
// helicopter is found as the first child.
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

// The asset root lies inside the temporary directory, so a test loads just the template it has
// written there itself.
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
    // The route picks its first checkpoint when it starts, so the arrow's target and the hidden
    // CP1 can be checked only after a frame.
    engine.frame(1.0 / 60);

    auto* mover = copy.child(0)->get_component<missions::AIPathMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->loop_mode, platform::PathLoop::None);
    EXPECT_EQ(mover->rotorSpeed, 12);
    EXPECT_FLOAT_EQ(mover->speed, 30);
    // Equal names would not be enough: the reference must be the copy's own child, since a pointer
    // into the template would turn the wrong rotor.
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
    // The six characters replaced are the word none with its two quotes, so the JSON stays well
    // formed and the loop mode's value is the one thing wrong.
    bad.replace(bad.find("\"none\""), 6, "\"bounce\"");
    write_file(dir / "assets" / "templates" / "mission.json", bad);
    try {
        engine.content().load_template("templates/mission.json");
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        // The error has to name the file, so that whoever wrote the content can find it. An
        // exception of another type is not caught here and fails the test.
        EXPECT_NE(std::string(e.what()).find("mission.json"), std::string::npos) << e.what();
    }
}

// The game scene's missions, by the kind of their row in the mission table.
using Kind = hub::MissionKind;
// The tags of trigger volumes the helicopter reacts to in a mission; any other trigger blows it up.
const std::set<std::string> mission_trigger_tags = {"CheckPoint", "AiStart", "EndPoint", "DropPoint"};

// Lists the root first and then its descendants, parents before children. Inactive objects are
// included, so hidden parts of a mission are checked as well.
std::vector<GameObject*> tree(GameObject& root) {
    std::vector<GameObject*> out;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        out.push_back(&o);
        for (std::size_t i = 0; i < o.child_count(); ++i) walk(*o.child(i));
    };
    walk(root);
    return out;
}
// Keeps the order of tree(), so the first result is the topmost match; the root itself counts if
// it carries the tag.
std::vector<GameObject*> tagged(GameObject& root, const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* o : tree(root))
        if (o->tag() == tag) out.push_back(o);
    return out;
}
// Looks at the object's own colliders, not at its children's, and returns null if it has none or
// if they are triggers.
Collider* solid_collider(const GameObject& o) {
    for (Collider* c : o.get_components<Collider>())
        if (!c->is_trigger()) return c;
    return nullptr;
}

// Inspects the game scene as loaded, without running a frame. The objects are owned by the scene
// member, which is declared after the engine because the engine loads it, and is therefore
// destroyed before it.
class GameMissions : public ::testing::Test {
protected:
    TempDir dir;
    Engine engine{EngineConfig{.data_root = dir.path(), .asset_root = SKYHAUL_TEST_ASSETS, .write_log_file = false}};
    std::vector<std::unique_ptr<GameObject>> scene = engine.content().load_scene("scenes/game.json");

    // Searches the scene's root objects. A missing handler throws, which fails the test with a
    // message instead of handing back a null reference.
    game::canvas_handler& controller() {
        for (const auto& o : scene)
            if (auto* ch = o->get_component<game::canvas_handler>()) return *ch;
        throw std::runtime_error("no canvas_handler in the game scene");
    }
};

TEST_F(GameMissions, EveryEnvironmentHoldsWhatItsKindNeeds) {
    game::canvas_handler& ch = controller();
    // These three lists run in parallel, indexed by mission number from 0. A wrong length stops
    // the test here, before the loop below reads up to index 14.
    ASSERT_EQ(ch.mission_environment.size(), 15u);
    ASSERT_EQ(ch.M_Assign_obj.size(), 15u);
    ASSERT_EQ(ch.Mission_description_string.size(), 15u);
    // The AI helicopter must be slower than the slowest helicopter the player can fly.
    float slowest = 1e9f;
    for (const auto& t : ch.Player_to_creat)
        slowest = std::min(slowest, t->get_component<helicopter::HelicopterController>()->ForwardForce);

    for (std::size_t i = 0; i < 15; ++i) {
        SCOPED_TRACE("mission " + std::to_string(i + 1));
        const Kind kind = hub::mission_facts(static_cast<int>(i)).kind;
        EXPECT_FALSE(ch.Mission_description_string[i].empty());
        ASSERT_TRUE(ch.mission_environment[i]);
        GameObject& env = *ch.mission_environment[i];

        // Checks triggers both ways: a trigger must carry one of the known tags, and an object
        // with such a tag must have a trigger.
        for (GameObject* o : tree(env)) {
            for (Collider* c : o->get_components<Collider>()) {
                if (!c->is_trigger()) continue;
                EXPECT_TRUE(mission_trigger_tags.count(o->tag())) << o->path() << " would crash the helicopter";
                EXPECT_EQ(engine.layers().name(o->layer()), "Ignore Raycast") << o->path();
            }
            if (mission_trigger_tags.count(o->tag())) {
                auto colliders = o->get_components<Collider>();
                // The trigger has to be the first collider on the object; one placed behind a
                // solid collider does not pass.
                EXPECT_TRUE(!colliders.empty() && colliders.front()->is_trigger()) << o->path() << " has no trigger";
            }
        }
        // Reaching an end point completes any mission: combat and fire missions have none, or the
        // player could skip the AI helicopter or the fires.
        const auto ends = tagged(env, "EndPoint");
        if (kind == Kind::Combat || kind == Kind::Fire) EXPECT_TRUE(ends.empty());
        else EXPECT_FALSE(ends.empty());

        if (kind == Kind::Checkpoint) {
            std::vector<missions::CheckpointController*> routes;
            env.get_components_in_children(routes);
            ASSERT_EQ(routes.size(), 1u);
            EXPECT_TRUE(routes[0]->Arrow);
            ASSERT_FALSE(routes[0]->CheckpointsList.empty());
            for (const auto& c : routes[0]->CheckpointsList) {
                // Stops at an empty entry, since the next line reads through the reference.
                ASSERT_TRUE(c);
                EXPECT_EQ(c->game_object().tag(), "CheckPoint") << c->game_object().path();
            }
        }

        // Declared outside the block because the follow check further down uses it as well; it
        // stays null for the other kinds.
        missions::AIPathMover* mover = nullptr;
        if (kind == Kind::Follow || kind == Kind::Combat) {
            ASSERT_GE(env.child_count(), 1u);
            GameObject& ai = *env.child(0);
            mover = ai.get_component<missions::AIPathMover>();
            ASSERT_NE(mover, nullptr) << "the AI helicopter is the first child";
            EXPECT_EQ(mover->loop_mode, platform::PathLoop::None) << "the end of its path ends the chase";
            ASSERT_GE(mover->waypoints.size(), 2u);
            for (const auto& w : mover->waypoints) EXPECT_TRUE(w);
            EXPECT_GT(mover->speed, 0);
            // Strictly slower than the slowest helicopter, so the player can close the distance
            // whichever one was chosen.
            EXPECT_LT(mover->speed, slowest);
            EXPECT_TRUE(mover->MainRotor && mover->BackRotor);
            auto* body = ai.get_component<Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(body->is_kinematic());
            // Must stop the test rather than just report, as child(2) is read next: the fire is
            // found by its place, not by its name.
            ASSERT_GE(ai.child_count(), 3u);
            EXPECT_FALSE(ai.child(2)->active_self()) << "its fire shows only when it burns";
            std::size_t hittable = 0;
            for (GameObject* o : tree(ai)) {
                for (Collider* c : o->get_components<Collider>()) {
                    // The tag is needed on the object that holds the collider, because that is
                    // what a missile touches; a tag on the root alone would not do. Triggers are
                    // checked too.
                    EXPECT_EQ(o->tag(), "AICopter") << o->path() << " would take missiles without damage";
                    // Adds 1 for a solid collider and 0 for a trigger. A total of zero would leave
                    // missiles nothing to hit.
                    hittable += !c->is_trigger();
                }
            }
            EXPECT_GT(hittable, 0u);
            EXPECT_EQ(tagged(env, "AiStart").size(), 1u);
        }

        if (kind == Kind::Follow) {
            // Close enough at the start not to fail at once, and landing where the player lands.
            const Vec3 start = ch.M_Assign_obj[i]->transform().position();
            // Compares the first waypoint with the place where the player starts: a gap above
            // MaxDistance would lose the AI helicopter straight away.
            EXPECT_LE(glm::length(mover->waypoints.front()->transform().position() - start), ch.MaxDistance);
            // The earlier check on end points lets the test go on after a failure, so this one has
            // to guard ends[0].
            ASSERT_FALSE(ends.empty());
            EXPECT_LT(glm::length(mover->waypoints.back()->transform().position() - ends[0]->transform().position()),
                      60.0f);
        }

        if (kind == Kind::Cargo) {
            const auto cargo = tagged(env, "PickUp");
            EXPECT_FALSE(cargo.empty());
            // The body and the solid collider must sit on the tagged object itself; parts on a
            // child are not found by these lookups.
            for (GameObject* c : cargo) {
                EXPECT_NE(c->get_component<Rigidbody>(), nullptr) << c->path();
                EXPECT_NE(solid_collider(*c), nullptr) << c->path();
            }
            EXPECT_FALSE(tagged(env, "DropPoint").empty());
        }

        if (kind == Kind::Fire) {
            // The count starts at ten and the last fire hit ends the mission: ten at least.
            const auto fires = tagged(env, "Fire");
            EXPECT_GE(fires.size(), 10u);
            for (GameObject* f : fires) {
                // The particle system, too, is looked up on the tagged object, so a fire whose
                // flames hang on a child fails.
                EXPECT_NE(f->get_component<ParticleSystem>(), nullptr) << f->path();
                EXPECT_NE(solid_collider(*f), nullptr) << f->path() << ": the spray hits solid colliders only";
            }
        }
    }
}

}  // namespace
}  // namespace sky::test
