// The event system: which element a pointer reaches when elements overlap, the order of press,
// release and click, holds that end when their element goes away, drags and several fingers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/reflect/type_builder.h"
#include "tests/engine/ui/ui_fixture.h"

namespace sky::test {
namespace {

class UiEvents : public UiFixture {
protected:
    // Records every notification of a button or drag area as "<name> <what>".
    void watch(Button& b) {
        // The name is copied into each callback, so the notes do not depend on looking the object
        // up again when a signal fires.
        std::string n = b.game_object().name();
        b.pressed.subscribe([this, n] { log.push_back(n + " press"); });
        b.released.subscribe([this, n] { log.push_back(n + " release"); });
        b.clicked.subscribe([this, n] { log.push_back(n + " click"); });
    }
    void watch(DragArea& d) {
        d.drag_began.subscribe([this] { log.push_back("begin"); });
        d.drag_ended.subscribe([this] { log.push_back("end"); });
        // Cut to four characters, not rounded: 1/6 is noted as "0.16". Expected values in the
        // tests have to be written the same way.
        d.value_changed.subscribe([this](Vec2 v) { log.push_back("value " + std::to_string(v.x).substr(0, 4) + " " + std::to_string(v.y).substr(0, 4)); });
    }
    // Asks the hit test directly, without sending a pointer event. Layout is run first so that
    // elements created or changed since the last frame are in place. An element without a handler
    // still stops the pointer, which is reported apart from hitting nothing.
    std::string topmost(Vec2 canvas_pos) {
        UiSystem& ui = ui_system(engine);
        ui.layout();
        const UiElement* e = ui.hit(px(canvas_pos));
        if (!e) return "nothing";
        return e->handler ? e->handler->game_object().name() : "blocked by " + e->object->name();
    }
    // A 200x200 joystick area with a 50x50 knob: 75 units of travel each way.
    DragArea& joystick(Vec2 pos = {0, 0}) {
        GameObject& area = element("Stick", pos, {200, 200});
        area.add_component<Image>();
        element("Knob", {0, 0}, {50, 50}, &area).add_component<Image>();
        return area.add_component<DragArea>();
    }

    CallLog log;
};

// A covers x from -50 to 50 and B from 0 to 100, so they overlap between 0 and 50, where B wins
// because it comes later in the tree.
TEST_F(UiEvents, TopmostElementUnderThePointerWins) {
    button("A", {0, 0});
    Button& b = button("B", {50, 0});
    element("Label", {0, 0}, {100, 100}, &b.game_object()).add_component<Text>().text = "B";  // not a raycast target
    // Centred 60 units from B's centre, so it covers x from 100 to 120, outside B's own rectangle.
    // The hit at 110 can reach B only through this child.
    element("Icon", {60, 0}, {20, 20}, &b.game_object()).add_component<Image>();              // hits go up to B
    element("Shield", {-30, 40}, {20, 20}).add_component<Image>();                            // an image over A
    GameObject& top = engine.create_object("Popups");
    top.add_component<Canvas>().sort_order = 1;
    button("C", {-200, 0}, {100, 100}, &top);
    button("UnderC", {-200, 0});  // later in the tree, but on a lower canvas
    button("UnderOff", {300, 0});
    button("Off", {300, 0}).interactable = false;  // still takes the hit, and does nothing with it

    struct Case {
        Vec2 at;
        const char* expected;
    };
    // The later points test the borders: the left edge belongs to an element, as (0, 0) gives B
    // and (-50, 0) gives A, while B's far corner at (100, 50) is already outside.
    const Case cases[] = {
        {{-40, 0}, "A"},           {{25, 0}, "B"},          {{0, 0}, "B"},
        {{110, 0}, "B"},           {{-30, 40}, "blocked by Shield"},
        {{-200, 0}, "C"},          {{300, 0}, "Off"},       {{500, 0}, "nothing"},
        {{-50, 0}, "A"},           {{49.9f, 49.9f}, "B"},   {{100, 50}, "nothing"},
    };
    for (const auto& c : cases) EXPECT_EQ(topmost(c.at), c.expected) << c.at.x << ", " << c.at.y;

    // Taking B away, or making it let pointers through, uncovers A.
    b.game_object().get_component<Image>()->raycast_target = false;
    // Child 1 is Icon, as Label was added before it.
    b.game_object().child(1)->set_active(false);
    EXPECT_EQ(topmost({25, 0}), "A");
    b.game_object().get_component<Image>()->raycast_target = true;
    // The raycast flag is back on, so this time it is the disabled image alone that lets the
    // pointer through to A.
    b.game_object().get_component<Image>()->set_enabled(false);
    EXPECT_EQ(topmost({25, 0}), "A");
    top.get_component<Canvas>()->set_enabled(false);
    EXPECT_EQ(topmost({-200, 0}), "UnderC");
}

// Press and release belong to the button that took the down, wherever the pointer goes in between.
// A click needs the up to be over that same button, and leaving it for a while does not spoil
// that.
TEST_F(UiEvents, PressReleaseAndClickInOrder) {
    Button& a = button("A", {0, 0});
    Button& b = button("B", {300, 0});
    watch(a);
    watch(b);
    struct Case {
        const char* what;
        std::vector<std::pair<char, Vec2>> events;  // d(own), m(ove), u(p), one frame each
        CallLog expected;
    };
    const Case cases[] = {
        {"click", {{'d', {0, 0}}, {'u', {10, 10}}}, {"A press", "A release", "A click"}},
        {"up outside", {{'d', {0, 0}}, {'u', {0, 200}}}, {"A press", "A release"}},
        {"up over another button", {{'d', {0, 0}}, {'m', {300, 0}}, {'u', {300, 0}}}, {"A press", "A release"}},
        {"out and back in", {{'d', {0, 0}}, {'m', {0, 200}}, {'m', {0, 0}}, {'u', {0, 0}}}, {"A press", "A release", "A click"}},
        {"down on nothing, up on A", {{'d', {0, 200}}, {'u', {0, 0}}}, {}},
    };
    // The cases share both buttons, which works because each one ends with an up and leaves no
    // pointer held.
    for (const auto& c : cases) {
        log.clear();
        for (const auto& [kind, at] : c.events) {
            if (kind == 'd') down(0, at);
            if (kind == 'm') move(0, at);
            if (kind == 'u') up(0, at);
            step();
        }
        EXPECT_EQ(log, c.expected) << c.what;
    }
    // Down and up in the same frame is still a whole click.
    log.clear();
    // Both events are queued before the one step, so they are handled in order within a single
    // frame and neither may swallow the other.
    down(0, {300, 0});
    up(0, {300, 0});
    step();
    EXPECT_EQ(log, (CallLog{"B press", "B release", "B click"}));
}

// A held button has to get its release even when the finger never lifts, or whoever listens would
// stay in the pressed state. It gets no click, since the press was cut short.
TEST_F(UiEvents, TakingAwayAHeldElementEndsItsPress) {
    struct Case {
        const char* what;
        void (*take_away)(Button&, Canvas&);
    };
    const Case cases[] = {
        {"hidden", [](Button& b, Canvas&) { b.game_object().set_active(false); }},
        {"button switched off", [](Button& b, Canvas&) { b.set_enabled(false); }},
        {"not interactable", [](Button& b, Canvas&) { b.interactable = false; }},
        {"canvas switched off", [](Button&, Canvas& c) { c.set_enabled(false); }},
    };
    for (const auto& c : cases) {
        Button& b = button("Hold", {0, 0});
        watch(b);
        log.clear();
        down(1, {0, 0});
        step();
        // Taken away between two frames with the finger still down; the release is expected by the
        // end of the next step.
        c.take_away(b, *canvas);
        step();
        EXPECT_EQ(log, (CallLog{"Hold press", "Hold release"})) << c.what;
        EXPECT_FALSE(b.is_pressed()) << c.what;
        // Back again: the finger still down comes up without a click.
        b.game_object().set_active(true);
        // All the switches are restored whatever the case changed, so the later up does land on a
        // working button. Without that the missing click would prove nothing.
        b.set_enabled(true);
        b.interactable = true;
        canvas->set_enabled(true);
        up(1, {0, 0});
        step();
        EXPECT_EQ(log, (CallLog{"Hold press", "Hold release"})) << c.what;
        // The button is removed and a frame run before the next case puts another one in the same
        // place.
        engine.destroy(b.game_object());
        step();
    }
}

TEST_F(UiEvents, NotInteractableButtonIgnoresPointers) {
    Button& b = button("Off", {0, 0});
    b.interactable = false;
    watch(b);
    down(0, {0, 0});
    up(0, {0, 0});
    step();
    EXPECT_TRUE(log.empty());
}

// The value runs against the finger: it is 0.5 - moved / (2 * travel) on each axis, held between 0
// and 1. With a travel of 75, moving 37.5 gives 0.25, moving -75 gives 1, and moving 300 stops at
// 0.
TEST_F(UiEvents, DragReportsTheNormalisedPositionLikeAScrollView) {
    struct Case {
        Vec2 moved;  // canvas units
        // Zero means the travel is worked out from the area and knob sizes, 75 here. With 50 set,
        // moving 25 gives 0.5 - 25 / 100 = 0.25.
        Vec2 travel;
        // When false the x axis stays at 0.5 however far the finger moves sideways.
        bool horizontal;
        Vec2 expected;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, true, {.5f, .5f}},     {{75, 0}, {0, 0}, true, {0, .5f}},
        {{-75, 0}, {0, 0}, true, {1, .5f}},     {{0, 75}, {0, 0}, true, {.5f, 0}},
        {{0, -75}, {0, 0}, true, {.5f, 1}},     {{37.5f, -37.5f}, {0, 0}, true, {.25f, .75f}},
        {{300, 300}, {0, 0}, true, {0, 0}},     {{25, 0}, {50, 50}, true, {.25f, .5f}},
        {{75, 75}, {0, 0}, false, {.5f, 0}},
    };
    for (const auto& c : cases) {
        DragArea& d = joystick();
        d.travel = c.travel;
        d.horizontal = c.horizontal;
        step();
        down(2, {0, 0});
        move(2, c.moved);
        step();
        Vec2 v = d.normalized_position();
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.moved.x << ", " << c.moved.y;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.moved.x << ", " << c.moved.y;
        EXPECT_TRUE(d.dragging());
        up(2, c.moved);
        step();
        // No spring time is set, so the value is back at the centre within the frame of the
        // release.
        EXPECT_EQ(d.normalized_position(), Vec2(.5f, .5f));
        engine.destroy(d.game_object());
        step();
    }
}

TEST_F(UiEvents, DragBeginsMovesEndsAndSpringsBack) {
    DragArea& d = joystick();
    watch(d);
    // The test never names a knob for the area; it has to find the child by itself.
    RectTransform* knob = d.knob_rect();
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->game_object().name(), "Knob");
    step();
    down(1, {10, 10});  // anywhere on the area: the knob moves by the finger's travel
    step();
    // The finger went down at 10 and is now at 40, so the knob moves 30 and x becomes 0.5 - 30 /
    // 150 = 0.3. The down itself reports a begin but no value.
    move(1, {40, 10});
    step();
    move(1, {40, 10});  // no change, no report
    step();
    EXPECT_EQ(knob->anchored_position, Vec2(30, 0));
    up(1, {40, 10});
    step();
    // The end comes before the value that reports the return to the centre, so a listener sees the
    // drag closed first.
    EXPECT_EQ(log, (CallLog{"begin", "value 0.30 0.50", "end", "value 0.50 0.50"}));
    EXPECT_EQ(knob->anchored_position, Vec2(0, 0));

    // With a spring time the knob glides back over real time, reporting as it goes.
    d.spring_time = 0.1f;
    log.clear();
    down(1, {0, 0});
    move(1, {-75, 0});
    step();
    up(1, {-75, 0});
    step();
    // Entries 0 and 1 are the begin and the value at full travel. One frame into a spring of 0.1 s
    // the knob must have left -75 without having reached 0.
    EXPECT_EQ(log[2], "end");
    EXPECT_LT(knob->anchored_position.x, 0.0f);
    EXPECT_GT(knob->anchored_position.x, -75.0f);
    // Twelve frames are 0.2 s, twice the spring time, so the glide is surely over.
    step(12);
    EXPECT_EQ(knob->anchored_position, Vec2(0, 0));
    EXPECT_EQ(log.back(), "value 0.50 0.50");
    // Begin, value and end make three entries, so more than five means at least three reports on
    // the way back, not one jump.
    EXPECT_GT(log.size(), 5u);

    // Hidden in the middle of a drag: the drag ends and the knob is back at once.
    log.clear();
    down(1, {0, 0});
    move(1, {0, 50});
    step();
    // No step follows: hiding ends the drag inside this call, and the spring time still set is
    // passed over. The 50 units moved give 0.5 - 50 / 150, noted as 0.16.
    d.game_object().set_active(false);
    EXPECT_EQ(log, (CallLog{"begin", "value 0.50 0.16", "end", "value 0.50 0.50"}));
    EXPECT_EQ(knob->anchored_position, Vec2(0, 0));
    EXPECT_FALSE(d.dragging());
}

TEST_F(UiEvents, EachFingerOnItsOwn) {
    DragArea& d = joystick({-300, 0});
    Button& hold = button("Lift", {300, 0});
    watch(d);
    watch(hold);
    step();
    // Both downs fall in one frame and are handled in the order they were sent, which is why
    // "begin" comes before "Lift press" in the log.
    down(1, {-300, 0});
    down(2, {300, 0});
    step();
    move(1, {-225, 0});
    move(2, {310, 0});  // wobbling on the button does nothing
    step();
    EXPECT_TRUE(hold.is_pressed());
    EXPECT_EQ(d.drag_pointer(), 1);
    down(3, {-300, 0});  // a second finger on the stick does not take it over
    // Had finger 3 taken over, its 75 units to the left would give x = 1. It stays at 0, where
    // finger 1 put it.
    move(3, {-375, 0});
    step();
    EXPECT_EQ(d.normalized_position().x, 0.0f);
    up(2, {300, 0});
    step();
    EXPECT_FALSE(hold.is_pressed());
    EXPECT_TRUE(d.dragging());
    up(1, {-225, 0});
    // Finger 3 never held the stick, so its up adds nothing: the log has a single end, from finger
    // 1.
    up(3, {-375, 0});
    step();
    EXPECT_EQ(log, (CallLog{"begin", "Lift press", "value 0.00 0.50", "Lift release", "Lift click", "end", "value 0.50 0.50"}));
}

// Scene bindings: the loader resolves them through the registry, buttons call them.
class BindingProbe : public Component {
    SKY_COMPONENT(BindingProbe)
public:
    static CallLog* log;
    // The three methods take a bool, an int and nothing, so each form of a binding's "arg" is
    // covered.
    void Hold(bool on) { log->push_back(on ? "hold on" : "hold off"); }
    void Pick(int n) { log->push_back("pick " + std::to_string(n)); }
    void Steer() { log->push_back("steer"); }
    // Bindings name their methods as text, so a method can be called from a scene only if it is
    // registered here.
    static void declare(TypeBuilder<BindingProbe>& t) {
        SKY_METHOD(t, Hold);
        SKY_METHOD(t, Pick);
        SKY_METHOD(t, Steer);
    }
};
CallLog* BindingProbe::log = nullptr;
SKY_REGISTER_COMPONENT(BindingProbe)

TEST_F(UiEvents, SceneBindingsCallMethodsWithTheirArguments) {
    BindingProbe::log = &log;
    // Only on_press names the component; the other bindings leave it out and must find it through
    // the method. Targets are given as paths from the scene root, the knob as a path relative to
    // the stick. The two click bindings show that a list runs in its written order.
    auto file = write_file(dir / "ui.json", R"({"objects": [
      {"name": "Controller", "components": [{"type": "BindingProbe"}]},
      {"name": "Ui", "components": [{"type": "Canvas", "fields": {"sort_order": 3}}], "children": [
        {"name": "Go", "components": [
          {"type": "RectTransform", "fields": {"size_delta": [100, 100]}},
          {"type": "Image", "fields": {"color": "#336699"}},
          {"type": "Button", "fields": {
            "on_press": [{"target": "/Controller", "component": "BindingProbe", "method": "Hold", "arg": true}],
            "on_release": [{"target": "/Controller", "method": "Hold", "arg": false}],
            "on_click": [{"target": "/Controller", "method": "Pick", "arg": 3},
                         {"target": "/Controller", "method": "Pick", "arg": 4}]}}]},
        {"name": "Stick", "components": [
          {"type": "RectTransform", "fields": {"anchored_position": [300, 0], "size_delta": [200, 200]}},
          {"type": "Image"},
          {"type": "DragArea", "fields": {"knob": "./Knob",
            "on_value_changed": [{"target": "/Controller", "method": "Steer"}]}}],
         "children": [{"name": "Knob", "components": [{"type": "RectTransform", "fields": {"size_delta": [50, 50]}}]}]}
      ]}]})");
    ASSERT_TRUE(engine.load_scene_now(file));
    step();
    // One finger clicks Go while another drags the stick, all in one frame. The stick's down alone
    // changes no value, so Steer is called once, for the move.
    down(0, {0, 0});
    up(0, {0, 0});
    down(1, {300, 0});
    move(1, {320, 0});
    step();
    EXPECT_EQ(log, (CallLog{"hold on", "hold off", "pick 3", "pick 4", "steer"}));
    // The log belongs to this test's fixture, so the static pointer must not outlive it.
    BindingProbe::log = nullptr;
}

TEST_F(UiEvents, ABindingWhoseTargetIsGoneIsLogged) {
    GameObject& target = engine.create_object("Target");
    BindingProbe& probe = target.add_component<BindingProbe>();
    Button& b = button("B", {0, 0});
    // The binding is built while the target still exists, as a loaded scene would hold it. The Ref
    // has to notice that the component is gone, since nothing removes the binding from the button.
    b.on_click.push_back(Binding{Ref<Component>(&probe), "Steer", {}});
    engine.destroy(target);
    // A destroyed object lives out its frame, so without this step the click would still find its
    // target.
    step();
    LogCapture capture;
    down(0, {0, 0});
    up(0, {0, 0});
    step();
    EXPECT_TRUE(capture.contains("'/Canvas/B': the click binding to Steer has no target"));
}

}  // namespace
}  // namespace sky::test
