// The water's texture offset and alpha follow the game clock, through the shared material.
#include <cmath>

#include "engine/render/material.h"
#include "engine/render/material_library.h"
#include "tests/world/world_fixture.h"
#include "world/moving_water_singleton.h"

namespace sky::world_test {
using namespace sky::world;
namespace {

constexpr const char* water_key = "materials/water_surface.json";

class MovingWater : public WorldTest {
protected:
    Material& material() { return *MaterialLibrary::of(engine).find(water_key); }
    MovingWaterSingleton& water(const std::string& name, const std::string& key = water_key) {
        auto& w = engine.create_object(name).add_component<MovingWaterSingleton>();
        w.m_SelfMaterial.set_key(key);
        return w;
    }
};

TEST_F(MovingWater, DefaultsGiveTheOffsetOfBothWavesAtTimeZero) {
    water("Lake");
    engine.time().set_time_scale(0);  // the clock stays at 0 while frames run
    steps(2);
    EXPECT_NEAR(material().main_texture_offset().x, 0.0f, 1e-6f);
    EXPECT_NEAR(material().main_texture_offset().y, 0.06f - 0.07f, 1e-6f);
}

TEST_F(MovingWater, OneWaveTracesAFigureInsideItsAmplitudes) {
    MovingWaterSingleton w;
    w.m_useSecondSineWave = false;
    Vec2 lo(1), hi(-1);
    for (int i = 0; i <= 200000; ++i) {
        Vec2 o = w.offset_at(i * 0.005);
        lo = glm::min(lo, o);
        hi = glm::max(hi, o);
    }
    // Inside ±0.07 by ±0.06, and reaching those bounds on both sides.
    EXPECT_LE(hi.x, 0.07f);
    EXPECT_GE(lo.x, -0.07f);
    EXPECT_LE(hi.y, 0.06f);
    EXPECT_GE(lo.y, -0.06f);
    EXPECT_GT(hi.x, 0.0699f);
    EXPECT_LT(lo.x, -0.0699f);
    EXPECT_GT(hi.y, 0.0599f);
    EXPECT_LT(lo.y, -0.0599f);
}

TEST_F(MovingWater, FollowsScaledTimeStandsStillWhilePausedAndResumesWhereItStopped) {
    auto& w = water("Lake");
    steps(30);
    double paused_at = engine.time().time();
    Vec2 before = material().main_texture_offset();
    EXPECT_NEAR(before.x, w.offset_at(paused_at).x, 1e-6f);
    EXPECT_NEAR(before.y, w.offset_at(paused_at).y, 1e-6f);

    engine.time().set_time_scale(0);
    steps(60);
    EXPECT_EQ(material().main_texture_offset(), before);

    engine.time().set_time_scale(1);
    steps(1);
    // One frame on from where it stopped, not a jump over the paused second.
    Vec2 after = material().main_texture_offset();
    Vec2 want = w.offset_at(paused_at + 0.02);
    EXPECT_NEAR(after.x, want.x, 1e-6f);
    EXPECT_NEAR(after.y, want.y, 1e-6f);
}

TEST_F(MovingWater, PulsesTheAlphaOfTheColourTakenAtStart) {
    auto& w = water("Lake");
    w.m_ChangeTransparency = true;
    material().set_color({0.2f, 0.4f, 0.6f, 1});
    steps(40);
    double t = engine.time().time();
    Color c = material().color();
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.g, 0.4f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);
    EXPECT_NEAR(c.a, std::sin(t) * 0.074 + 0.6, 1e-6);
}

// A key left empty and a key that names no material are both a missing material.
class MissingMaterial : public MovingWater, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingMaterial, OneInstanceWithoutAMaterialStopsEveryInstance) {
    water("Lake");
    water("Broken", GetParam());
    steps(20);
    EXPECT_FALSE(MovingWaterSingleton::playing);
    EXPECT_EQ(log.count("MovingWaterSingleton: Error, please supply a material"), 1u);
    EXPECT_EQ(material().main_texture_offset(), Vec2(0, 0));  // the good one never moved either

    // A surface added later does not start the class again.
    water("Pond");
    steps(5);
    EXPECT_EQ(material().main_texture_offset(), Vec2(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Keys, MissingMaterial, ::testing::Values("", "materials/no_such_water.json"));

}  // namespace
}  // namespace sky::world_test
