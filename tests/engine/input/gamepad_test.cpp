// The controller's state as the game reads it: one-frame edges, axes, unplugging, which device
// is in use, and B and Back as the back key.
#include <limits>

#include <gtest/gtest.h>

#include "engine/reflect/type_builder.h"

#include "tests/support/engine_fixture.h"

namespace sky::test {
namespace {

class GamepadTest : public EngineFixture {
protected:
    Gamepad& pad() { return engine.gamepad(); }
};

// Edges are readable in the same frame as the call that makes them and end with the next step,
// while held lasts from press to release.
TEST_F(GamepadTest, ButtonEdgesLastOneFrame) {
    pad().connect(7, "pad");
    pad().press("a");
    EXPECT_TRUE(pad().went_down("a"));
    step();
    EXPECT_TRUE(pad().held("a"));
    EXPECT_FALSE(pad().went_down("a"));
    pad().release("a");
    EXPECT_TRUE(pad().went_up("a"));
    step();
    EXPECT_FALSE(pad().went_up("a"));
    EXPECT_FALSE(pad().held("a"));
}

TEST_F(GamepadTest, AxesClampAndUnpluggingTheLastPadLetsGoOfEverything) {
    pad().connect(1, "first");
    pad().connect(2, "second");
    // Connecting an id that is already present adds no further pad, so the count stays at 2.
    pad().connect(2, "second again");
    EXPECT_EQ(pad().connected(), 2);
    // Out of range values are pulled to the limit, so 3 reads as 1, and NaN reads as rest.
    pad().set_axis("leftx", 3.0f);
    pad().set_axis("lefty", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(pad().axis("leftx"), 1.0f);
    EXPECT_EQ(pad().axis("lefty"), 0.0f);
    pad().press("dpup");
    // Buttons and axes carry no pad id, so unplugging either pad lets go of all of them. Otherwise
    // a button held on the lost pad would stay down with nothing left to release it.
    pad().disconnect(1);
    EXPECT_FALSE(pad().held("dpup"));
    EXPECT_EQ(pad().axis("leftx"), 0.0f);
    EXPECT_TRUE(pad().in_use()) << "the second pad is still there";
    pad().disconnect(2);
    EXPECT_EQ(pad().connected(), 0);
    EXPECT_FALSE(pad().in_use());
}

TEST_F(GamepadTest, InUseFollowsTheDeviceTouchedLast) {
    pad().connect(0, "pad");
    EXPECT_FALSE(pad().in_use()) << "plugged in is not yet in use";
    // The point where a stick counts as touched lies between 0.3 and 0.8.
    pad().set_axis("leftx", 0.3f);
    EXPECT_FALSE(pad().in_use()) << "a stick resting off centre";
    pad().set_axis("leftx", 0.8f);
    EXPECT_TRUE(pad().in_use());
    engine.keyboard().press("W");
    step();
    EXPECT_FALSE(pad().in_use()) << "a key hands back to the keyboard";
    pad().press("a");
    step();
    EXPECT_TRUE(pad().in_use());
    engine.pointers().push({PointerEvent::Type::Down, 1, {10, 10}});
    step();
    EXPECT_FALSE(pad().in_use()) << "a finger too";
    pad().press("b");
    // The button and the pointer arrive in the same frame. The id pointer_base marks the pointer
    // as the controller's own; the finger above, with id 1, did take over.
    engine.pointers().push({PointerEvent::Type::Down, Gamepad::pointer_base, {10, 10}});
    step();
    EXPECT_TRUE(pad().in_use()) << "the controller's own pointer does not count";
}

// The back key as a screen sees it in its frame update.
class BackProbe : public Component {
    SKY_COMPONENT(BackProbe)
public:
    int backs = 0;
    // Adds 1 in a frame where the back key went down and 0 otherwise.
    void update() override { backs += engine().keyboard().back_went_down(); }
    static void declare(TypeBuilder<BackProbe>&) {}
};
SKY_REGISTER_COMPONENT(BackProbe)

TEST_F(GamepadTest, BAndBackAreTheBackKeyOncePerPress) {
    auto& probe = engine.create_object("Probe").add_component<BackProbe>();
    pad().connect(0, "pad");
    for (const char* button : {"b", "back"}) {
        pad().press(button);
        // Three frames held and two released would show a press counted again while held, or a
        // release counted as a press. Two buttons pressed once each give 2.
        step(3);
        pad().release(button);
        step(2);
    }
    EXPECT_EQ(probe.backs, 2);
    EXPECT_FALSE(engine.keyboard().held("AC Back"));
}

}  // namespace
}  // namespace sky::test
