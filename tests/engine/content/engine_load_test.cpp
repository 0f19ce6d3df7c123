// Engine::load_scene_now: a good file replaces the running scene; a bad one leaves it running.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "tests/engine/content/content_fixture.h"

namespace sky::content_test {
namespace {

using EngineLoadTest = ContentTest;

TEST_F(EngineLoadTest, GoodSceneReplacesTheRunningOne) {
    write("first.json", R"({"objects": [{"name": "Old", "components": [{"type": "ContentTarget"}]}]})");
    write("second.json", R"({"objects": [{"name": "New", "components": [{"type": "ContentProbe", "fields": {"object": "/New/Kid"}}],
                                          "children": [{"name": "Kid"}]}]})");
    // The fixture constructor clears the call counters, so the awake counts in this test start
    // from zero. Old carries a single component, which accounts for the one awake expected below.
    ASSERT_TRUE(engine.load_scene_now("first.json"));
    GameObject* old = engine.find("/Old");
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->active_in_hierarchy());
    EXPECT_EQ(content_calls().awakes, 1);

    ASSERT_TRUE(engine.load_scene_now("second.json"));
    EXPECT_EQ(engine.find("/Old"), nullptr);
    GameObject* fresh = engine.find("/New");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->in_scene());
    // The path was text in the file. Comparing addresses shows that it became the very Kid now
    // running, not merely an object with the same name.
    EXPECT_EQ(probe_of(*fresh).object.get(), engine.find("/New/Kid"));
    // The counter is a running total: one awake from Old's ContentTarget plus one from New's
    // ContentProbe. Kid has no components and adds nothing.
    EXPECT_EQ(content_calls().awakes, 2);
}

TEST_F(EngineLoadTest, FailedLoadLogsTheErrorAndLeavesTheSceneRunning) {
    // Both files name layer 8, so the name found after the failure tells whether the bad file's
    // naming took effect.
    write("good.json", R"({"layers": {"8": "Alpha"}, "objects": [{"name": "Old", "components": [{"type": "ContentTarget"}]}]})");
    // Fails late, after layers were named and objects built, so nothing built may leak out.
    write("bad.json", R"({"layers": {"8": "Beta"}, "objects": [
        {"name": "New", "layer": "Beta", "components": [{"type": "ContentProbe"}]},
        {"name": "Broken", "components": [{"type": "ContentProbe", "fields": {"speed": "fast"}}]}]})");
    ASSERT_TRUE(engine.load_scene_now("good.json"));
    GameObject* old = engine.find("/Old");
    ASSERT_NE(old, nullptr);

    LogCapture log;
    EXPECT_FALSE(engine.load_scene_now("bad.json"));
    EXPECT_TRUE(log.contains("bad.json: $.objects[1].components[0].fields.speed: expected a number, got a string"))
        << ::testing::PrintToString(log.texts());
    // The same address means Old was never torn down and rebuilt. The awake count staying at 1
    // also shows that New's probe, valid in itself, was never woken.
    EXPECT_EQ(engine.find("/Old"), old);
    EXPECT_TRUE(old->active_in_hierarchy());
    EXPECT_EQ(engine.find("/New"), nullptr);
    EXPECT_EQ(engine.scene().roots().size(), 1u);
    EXPECT_EQ(content_calls().awakes, 1);
    EXPECT_EQ(engine.layers().name(8), "Alpha");

    log.clear();
    EXPECT_FALSE(engine.load_scene_now("missing.json"));
    // Only the start of the message is matched, so the test does not depend on how the cause is
    // worded.
    EXPECT_TRUE(log.contains_part("missing.json: file: ")) << ::testing::PrintToString(log.texts());
    EXPECT_EQ(engine.find("/Old"), old);
}

}  // namespace
}  // namespace sky::content_test
