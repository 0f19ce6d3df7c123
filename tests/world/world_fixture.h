#pragma once
// An engine reading the real assets (the prop templates and the water material), stepped one
// fixed step per frame, with a log capture and helpers for small prop scenes.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/temp_dir.h"

namespace sky::world_test {

class WorldTest : public ::testing::Test {
protected:
    WorldTest();
    ~WorldTest() override;

    // n frames, each exactly one fixed step.
    void steps(int n = 1);
    // Loads a scene text written to the temporary folder; fails the test when it does not load.
    void load(const std::string& scene_json);

    // A 200 m ground slab with its top at y = 0.
    GameObject& ground();
    // A camera at (0, 3, -12) looking along +Z at the origin.
    GameObject& camera();
    // A copy of a prop template from assets/templates/world/ standing on the ground at x, z,
    // turned by yaw degrees.
    GameObject& prop(const std::string& kind, float x = 0, float z = 0, GameObject* parent = nullptr, float yaw = 0);
    // A 1 m box body with the given tag moving at velocity, without gravity.
    Rigidbody& projectile(const std::string& tag, const Vec3& position, const Vec3& velocity);

    test::TempDir dir;
    LogCapture log;
    Engine engine;
};

}  // namespace sky::world_test
