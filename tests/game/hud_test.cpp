// The flight HUD: the altitude number and bar from a ray straight down, the minimap switch and
// the lights toggle.
#include <gtest/gtest.h>

#include "hub/hud_format.h"
#include "tests/game/game_fixture.h"

namespace sky::test {
namespace {

// Halves round away from zero: 0.25 and -3.25 are exact in binary and give 00.3 and -03.3.
// Rounding comes before padding, so 9.96 carries over to 10.0, and -0.04 loses its sign along with
// its digits. NaN reads as zero.
TEST(AltitudeFormat, AtLeastTwoIntegerDigitsAndOneDecimal) {
    struct Case {
        float metres;
        const char* shown;
    };
    const Case cases[] = {
        {7, "07.0"},        {0.5f, "00.5"},   {123.5f, "123.5"},  {12.34f, "12.3"},  {0, "00.0"},
        {9.96f, "10.0"},    {99.96f, "100.0"}, {0.04f, "00.0"},   {-3.25f, "-03.3"}, {-0.04f, "00.0"},
        {1234.56f, "1234.6"}, {0.25f, "00.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(hub::format_altitude(c.metres), c.shown) << c.metres;
    EXPECT_EQ(hub::format_altitude(std::numeric_limits<float>::quiet_NaN()), "00.0");
}

class Hud : public GameFixture {
protected:
    // Moves the helicopter only once it has spawned, then runs one frame so the HUD sees the new
    // place. The template's body has no gravity, so it does not fall meanwhile.
    void fly_over(Vec3 at) {
        begin();
        ch->Play();
        step(200);
        ch->Player->transform().set_position(at);
        step();
    }
    // A static block whose top is at the given height.
    void roof(float top) {
        // The box is 10 thick, so its centre lies 5 below the top: roof(30) fills heights 20 to
        // 30, and reaches 100 to each side of the origin.
        GameObject& b = engine.create_object("Block");
        b.transform().set_position({0, top - 5, 0});
        b.add_component<BoxCollider>().set_size({200, 10, 200});
    }
};

TEST_F(Hud, AltitudeIsTheDistanceToWhatIsBelowNotToTheHelicopterItself) {
    roof(30);
    fly_over({0, 42.34f, 0});
    // 42.34 - 30 = 12.34. The helicopter's own box hangs below its origin, in the path of the ray,
    // and must not count.
    EXPECT_NEAR(ch->Altitude, 12.34f, 1e-3);
    EXPECT_EQ(ch->AltitudeText->text, "12.3");
    EXPECT_NEAR(ch->AltitudeFillImg->fill_amount(), 12.34f / 700, 1e-6);
}

// The missile hangs at 39, between the helicopter at 42.34 and the roof at 30. Taken for ground,
// it would bring the altitude down to about 3.
TEST_F(Hud, AMissileHangingBelowBeforeItFliesIsNotTheGround) {
    roof(30);
    engine.layers().set_name(9, "Missile");
    GameObject& missile = engine.create_object("Missile(Clone)");
    missile.set_layer(9);
    missile.transform().set_position({0, 39, 0});
    missile.add_component<BoxCollider>();
    fly_over({0, 42.34f, 0});
    EXPECT_NEAR(ch->Altitude, 12.34f, 1e-3);
}

TEST_F(Hud, OverAGapTheAltitudeIsTheWorldHeight) {
    roof(30);
    // 500 is well outside the roof's reach of 100, so the ray meets nothing and the height itself
    // is shown.
    fly_over({500, 57.5f, 500});
    EXPECT_NEAR(ch->Altitude, 57.5f, 1e-4);
    EXPECT_EQ(ch->AltitudeText->text, "57.5");
}

// The ray down is cast once a fixed step; frames between steps follow the helicopter's height
// over the ground it found, and the next step finds what is below it then.
TEST_F(Hud, BetweenStepsTheAltitudeFollowsTheHeightAndEachStepLooksBelowAgain) {
    roof(30);
    fly_over({0, 42.34f, 0});
    const std::int64_t steps = engine.time().fixed_step_count();
    ch->Player->transform().set_position({0, 47.34f, 0});
    engine.frame(0.001);  // too short for a fixed step
    // Guards the premise: had a fixed step run, a new ray could give the same 17.34 and the next
    // check would prove nothing.
    ASSERT_EQ(engine.time().fixed_step_count(), steps);
    EXPECT_NEAR(ch->Altitude, 17.34f, 1e-3);
    EXPECT_EQ(ch->AltitudeText->text, "17.3");
    ch->Player->transform().set_position({500, 57.5f, 500});
    step(2);
    ASSERT_GT(engine.time().fixed_step_count(), steps);
    // Compared with the current height rather than 57.5, so movement during the two frames does
    // not matter.
    EXPECT_NEAR(ch->Altitude, ch->Player->transform().position().y, 1e-4) << "over the gap after a step";
}

TEST_F(Hud, BarIsFullFromSevenHundredMetresAndTheNumberKeepsGrowing) {
    roof(0);
    fly_over({0, 1250, 0});
    EXPECT_EQ(ch->AltitudeText->text, "1250.0");
    // 1250 / 700 is about 1.79, held at 1.
    EXPECT_EQ(ch->AltitudeFillImg->fill_amount(), 1.0f);
}

TEST_F(Hud, AltitudeKeepsUpdatingWhileTheHudIsHidden) {
    roof(0);
    fly_over({0, 20, 0});
    ch->Pause_Resume();
    // Moved after the pause, so "35.0" can only come from an update made while the HUD was hidden.
    ch->Player->transform().set_position({0, 35, 0});
    step();
    EXPECT_EQ(ch->AltitudeText->text, "35.0");
}

TEST_F(Hud, MinimapDrawingIsSwitchedWhileItKeepsTracking) {
    fly_over({100, 40, -60});
    EXPECT_TRUE(map_canvas->enabled());
    ch->OpenMissionsPanel();
    EXPECT_FALSE(map_canvas->enabled());
    ch->Player->transform().set_position({-80, 40, 20});
    step();
    // The tracker sits its own height above the helicopter: 40 + map->height.
    EXPECT_EQ(map->transform().position(), Vec3(-80, 40 + map->height, 20)) << "tracking never stops";
    EXPECT_TRUE(map->game_object().active_self());
    ch->CloseMissionsPanel();
    EXPECT_TRUE(map_canvas->enabled());
}

TEST_F(Hud, BlinkerTogglesTheLightsAndTheIndicatorTogether) {
    fly_over({0, 20, 0});
    GameObject& lights = *ch->helicopterController->Blinker;
    // Both must start on: toggling from unequal states would keep them opposite.
    ASSERT_TRUE(lights.active_self());
    ASSERT_TRUE(on("LightOn"));
    ch->Blinker();
    EXPECT_FALSE(lights.active_self());
    EXPECT_FALSE(on("LightOn"));
    ch->Blinker();
    EXPECT_TRUE(lights.active_self());
    EXPECT_TRUE(on("LightOn"));
}

}  // namespace
}  // namespace sky::test
