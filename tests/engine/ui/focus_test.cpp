// The controller's menu focus: where it starts, how the d-pad and stick move it, that A clicks
// through the event system, and which buttons it never rests on (covered, hidden, switched
// off, on a screen the controller works directly).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/ui_focus.h"
#include "tests/engine/ui/ui_fixture.h"

namespace sky::test {
namespace {

class UiFocusTest : public UiFixture {
protected:
    UiFocusTest() {
        ui_system(engine);
        engine.gamepad().connect(0, "test pad");
    }
    UiFocus& focus() { return *ui_focus(engine); }
    std::string focused() {
        PointerTarget* t = focus().focused();
        return t ? t->game_object().name() : "";
    }
    void tap(const char* button) {
        engine.gamepad().press(button);
        step();
        engine.gamepad().release(button);
        step();
    }
    void count_clicks(Button& b) {
        std::string n = b.game_object().name();
        b.clicked.subscribe([this, n] { clicks.push_back(n); });
    }
    std::vector<std::string> clicks;
};

// Two buttons in the top row, a bigger one below them; a move goes to the nearest button on
// that side, a straight line counting more than a near one off to the side.
//   Left   Right
//      Big
TEST_F(UiFocusTest, StartsOnTheBiggestButtonAndMovesToTheNearestOneEachWay) {
    button("Left", {-150, 100});
    button("Right", {150, 100});
    button("Big", {0, -100}, {300, 100});
    engine.gamepad().press("x");  // any use of the controller brings the focus up
    step();
    EXPECT_EQ(focused(), "Big");
    struct Move {
        const char* button;
        const char* lands_on;
    } moves[] = {{"dpup", "Left"}, {"dpright", "Right"}, {"dpright", "Right"}, {"dpdown", "Big"}, {"dpleft", "Left"}, {"dpleft", "Left"}};
    for (const auto& m : moves) {
        tap(m.button);
        EXPECT_EQ(focused(), m.lands_on) << "after " << m.button;
    }
}

TEST_F(UiFocusTest, HeldStickMovesOnceThenRepeatsAfterAPause) {
    for (int i = 0; i < 5; ++i) button("B" + std::to_string(i), {-400.0f + 200 * i, 0});
    engine.gamepad().set_axis("leftx", -1);
    step();
    engine.gamepad().set_axis("leftx", 0);
    step();
    EXPECT_EQ(focused(), "B0") << "equal buttons: the first drawn";
    engine.gamepad().set_axis("leftx", 0.9f);
    step();
    EXPECT_EQ(focused(), "B1") << "one step when the stick is pushed";
    step(20);  // a third of a second
    EXPECT_EQ(focused(), "B1");
    step(10);
    EXPECT_EQ(focused(), "B2") << "repeats once held past the first pause";
    engine.gamepad().set_axis("leftx", 0);
    step(60);
    EXPECT_EQ(focused(), "B2");
}

TEST_F(UiFocusTest, APressesAndClicksThroughTheEventSystem) {
    Button& ok = button("Ok", {0, 0});
    count_clicks(ok);
    engine.gamepad().press("a");
    step(2);
    EXPECT_TRUE(ok.is_pressed()) << "held while A is";
    EXPECT_TRUE(clicks.empty());
    engine.gamepad().release("a");
    step();
    EXPECT_FALSE(ok.is_pressed());
    EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
}

TEST_F(UiFocusTest, RestsOnlyOnButtonsAPointerCouldReach) {
    Button& hidden = button("Hidden", {-300, 0});
    hidden.game_object().set_active(false);
    Button& off = button("Off", {-100, 0});
    off.interactable = false;
    button("Under", {100, 0});
    button("Free", {300, 0}, {80, 80});
    // A panel drawn over "Under": its image takes the pointer there.
    element("Cover", {100, 0}, {200, 200}).add_component<Image>();
    engine.gamepad().press("x");
    step();
    ASSERT_EQ(focus().candidates().size(), 1u);
    EXPECT_EQ(focused(), "Free");
}

TEST_F(UiFocusTest, AScreenTheControllerWorksItselfHasNoFocusUntilCovered) {
    GameObject& hud = element("Hud", {0, 0}, {1280, 720});
    button("Fire", {300, 0}, {100, 100}, &hud);
    button("Sound", {-500, 300});
    focus().skip_under(hud);
    engine.gamepad().press("x");
    step();
    EXPECT_EQ(focused(), "") << "the HUD is up: the controller flies";
    // A prompt over everything, with a dimmed backdrop and its own button.
    GameObject& prompt = element("Prompt", {0, 0}, {1280, 720});
    prompt.add_component<Image>();
    button("Yes", {0, 0}, {100, 100}, &prompt);
    step();
    EXPECT_EQ(focused(), "Yes");
}

TEST_F(UiFocusTest, GoesAwayWithTheMouseAndLetsGoOfAPress) {
    Button& ok = button("Ok", {0, 0});
    engine.gamepad().press("a");
    step(2);
    ASSERT_TRUE(ok.is_pressed());
    down(0, {400, 300});  // the mouse, somewhere else
    step(2);
    EXPECT_FALSE(engine.gamepad().in_use());
    EXPECT_EQ(focused(), "");
    EXPECT_FALSE(ok.is_pressed());
    engine.gamepad().release("a");
    step();
}

}  // namespace
}  // namespace sky::test
