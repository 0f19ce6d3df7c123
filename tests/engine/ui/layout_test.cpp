// Rect placement inside a parent, canvas scaling to the window, and what images and filled
// images put in the overlay.
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "engine/render/overlay.h"
#include "engine/render/texture.h"
#include "tests/engine/ui/ui_fixture.h"

namespace sky::test {
namespace {

// Checks where the UI puts rects, how a canvas scales to its window, and which quads images leave
// in the overlay. The first tests call place_in() and scale_for() directly, with no engine. The
// fixture tests change components or the window, call step() to run a layout and drawing pass,
// then read screen rects, UiSystem elements or overlay quads; a change shows only after that step.
// Parent-space rects have y pointing up, while screen rects have y pointing down from the top of
// the window. The last two tests look at when a layout is remade, and whether rects moved on their
// own end up where a whole layout puts them.
struct PlaceCase {
    const char* what;
    Vec2 anchor_min, anchor_max, pivot, position, size_delta;
    UiRect expected;
};

TEST(RectPlacement, InsideAParent) {
    const UiRect parent{{0, 0}, {400, 200}};
    // The low corner is the parent's size times anchor_min, plus the position, less pivot times
    // size_delta; the high corner uses anchor_max and adds the rest of size_delta. For "centred,
    // moved" x is 200 + 10 - 50 = 160 and y is 100 - 20 - 25 = 55. With stretched anchors
    // size_delta is added to the parent's size, so -20 about a middle pivot leaves a margin of 10
    // on each side.
    const PlaceCase cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {{150, 75}, {250, 125}}},
        {"centred, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, -20}, {100, 50}, {{160, 55}, {260, 105}}},
        {"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {{0, 0}, {400, 200}}},
        {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {{10, 10}, {390, 190}}},
        {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {{10, 20}, {40, 60}}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {{345, 145}, {395, 195}}},
        {"bar along the top", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 40}, {{0, 160}, {400, 200}}},
        {"pivot on the left edge", {.5f, .5f}, {.5f, .5f}, {0, .5f}, {0, 0}, {100, 50}, {{200, 75}, {300, 125}}},
    };
    for (const auto& c : cases) {
        RectTransform rt;
        rt.anchor_min = c.anchor_min;
        rt.anchor_max = c.anchor_max;
        rt.pivot = c.pivot;
        rt.anchored_position = c.position;
        rt.size_delta = c.size_delta;
        UiRect r = rt.place_in(parent);
        // Exact comparison works because these inputs and results are all held exactly in a float.
        EXPECT_EQ(r.min, c.expected.min) << c.what;
        EXPECT_EQ(r.max, c.expected.max) << c.what;
    }
}

TEST(CanvasScale, MatchesWidthOrHeight) {
    struct Case {
        Vec2 window;
        float match;
        float expected;
    };
    // A match of 0 takes the width ratio and 1 the height ratio, against 1280 x 720. Between them
    // the blend is by powers: 2560 x 720 has ratios 2 and 1, and halfway gives the square root of
    // 2, not 1.5. A NaN match has to give the height ratio, 600 / 720, and not spread into the
    // scale.
    const Case cases[] = {
        {{1280, 720}, 1, 1},     {{1920, 1080}, 1, 1.5f}, {{800, 600}, 1, 600.0f / 720},
        {{800, 600}, 0, 0.625f}, {{2560, 720}, 0.5f, std::sqrt(2.0f)},
        {{0, 0}, 1, 1},  // a window with no size yet
        {{800, 600}, std::numeric_limits<float>::quiet_NaN(), 600.0f / 720},
    };
    for (const auto& c : cases) {
        Canvas canvas;
        canvas.match = c.match;
        EXPECT_NEAR(canvas.scale_for(c.window), c.expected, 1e-5f) << c.window.x << "x" << c.window.y << " match " << c.match;
    }
}

class UiLayout : public UiFixture {};

TEST_F(UiLayout, ElementsFollowTheirAnchorsAtEveryWindowSize) {
    GameObject& corner = element("TopLeft", {0, 0}, {100, 50});
    auto* rt = corner.get_component<RectTransform>();
    // Anchoring and pivoting on (0, 1) pins the element to the top left, which on screen is the
    // origin, so its minimum stays at (0, 0) at each window size.
    rt->anchor_min = rt->anchor_max = rt->pivot = Vec2(0, 1);
    GameObject& bar = element("BottomBar", {0, 0}, {0, 40});
    auto* bar_rt = bar.get_component<RectTransform>();
    bar_rt->anchor_min = {0, 0};
    bar_rt->anchor_max = {1, 0};
    bar_rt->pivot = {.5f, 0};
    // Once its anchors are stretched below, the size of -20 means 10 units inside the bar on each
    // side. Its rect therefore depends on the bar's placement as well as on the canvas scale.
    GameObject& child = element("Inner", {0, 0}, {-20, -20}, &bar);
    auto* child_rt = child.get_component<RectTransform>();
    child_rt->anchor_min = {0, 0};
    child_rt->anchor_max = {1, 1};

    struct Case {
        Vec2 window;
        UiRect corner, bar, inner;
    };
    // Sizes grow with the window's height: 800 x 600 gives a scale of 600 / 720 = 5/6, so the 100
    // x 50 corner becomes 250/3 x 125/3 and the 40-unit bar 100/3 pixels high. The bar still spans
    // the full 800, as its width comes from its anchors.
    const Case cases[] = {
        {{1280, 720}, {{0, 0}, {100, 50}}, {{0, 680}, {1280, 720}}, {{10, 690}, {1270, 710}}},
        {{1920, 1080}, {{0, 0}, {150, 75}}, {{0, 1020}, {1920, 1080}}, {{15, 1035}, {1905, 1065}}},
        {{800, 600}, {{0, 0}, {250.0f / 3, 125.0f / 3}}, {{0, 600 - 100.0f / 3}, {800, 600}},
         {{25.0f / 3, 600 - 75.0f / 3}, {800 - 25.0f / 3, 600 - 25.0f / 3}}},
    };
    for (const auto& c : cases) {
        engine.pointers().window_size = c.window;
        step();
        // The tolerance is for the thirds in the 800 x 600 case, which a float cannot hold
        // exactly.
        auto near = [&](const UiRect& got, const UiRect& want, const char* what) {
            EXPECT_NEAR(got.min.x, want.min.x, 1e-3f) << what << " at " << c.window.x;
            EXPECT_NEAR(got.min.y, want.min.y, 1e-3f) << what << " at " << c.window.x;
            EXPECT_NEAR(got.max.x, want.max.x, 1e-3f) << what << " at " << c.window.x;
            EXPECT_NEAR(got.max.y, want.max.y, 1e-3f) << what << " at " << c.window.x;
        };
        near(rt->screen_rect(), c.corner, "corner");
        near(bar_rt->screen_rect(), c.bar, "bar");
        near(child_rt->screen_rect(), c.inner, "inner");
    }
}

TEST_F(UiLayout, FillAmountIsClampedWhateverWritesIt) {
    struct Case {
        float written;
        float expected;
    };
    // NaN needs its own row because it compares false with both limits, so a plain clamp would let
    // it through; it has to become 0, while infinity becomes 1.
    const Case cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {3, 1},
                          {std::numeric_limits<float>::infinity(), 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    Image& image = element("Bar", {0, 0}, {200, 20}).add_component<Image>();
    const FieldInfo* field = image.type().field("fill_amount");
    ASSERT_NE(field, nullptr);
    for (const auto& c : cases) {
        image.set_fill_amount(c.written);
        EXPECT_EQ(image.fill_amount(), c.expected) << "set " << c.written;
        field->set(image, FieldValue{c.written});  // as content loading writes it
        EXPECT_EQ(image.fill_amount(), c.expected) << "loaded " << c.written;
    }
}

TEST_F(UiLayout, FilledImageCropsItsQuadAndTexture) {
    Image& image = element("Bar", {0, 0}, {200, 20}).add_component<Image>();
    auto texture = Texture::blank(8, 8);
    image.set_texture(texture);
    image.filled = true;
    struct Case {
        float fill;
        FillOrigin origin;
        float min_x, max_x, uv_min_x, uv_max_x;
    };
    // The 200 x 20 bar is centred in a 1280 x 720 window, so it covers x 540 to 740 and y 350 to
    // 370. A quarter fill is 50 pixels: from the left it ends at 590 with u from 0 to 0.25, from
    // the right it starts at 690 with u from 0.75 to 1. Cropping both together keeps the texture
    // from being squeezed.
    const Case cases[] = {
        {1, FillOrigin::Left, 540, 740, 0, 1},
        {0.25f, FillOrigin::Left, 540, 590, 0, 0.25f},
        {0.25f, FillOrigin::Right, 690, 740, 0.75f, 1},
        {1.5f, FillOrigin::Left, 540, 740, 0, 1},
    };
    for (const auto& c : cases) {
        image.set_fill_amount(c.fill);
        image.fill_origin = c.origin;
        step();
        ASSERT_EQ(engine.overlay().quads().size(), 1u) << c.fill;
        const OverlayQuad& q = engine.overlay().quads()[0];
        EXPECT_EQ(q.texture, texture.get());
        EXPECT_EQ(q.min, Vec2(c.min_x, 350)) << c.fill;
        EXPECT_EQ(q.max, Vec2(c.max_x, 370)) << c.fill;
        EXPECT_FLOAT_EQ(q.uv_min.x, c.uv_min_x) << c.fill;
        EXPECT_FLOAT_EQ(q.uv_max.x, c.uv_max_x) << c.fill;
    }
    image.set_fill_amount(0);
    step();
    EXPECT_TRUE(engine.overlay().quads().empty()) << "an empty bar draws nothing";
}

TEST_F(UiLayout, DrawOrderIsHierarchyOrderAndCanvasSortOrder) {
    GameObject& back = element("Back", {0, 0}, {10, 10});
    back.add_component<Image>().color = {1, 0, 0, 1};
    element("Front", {0, 0}, {10, 10}).add_component<Image>().color = {0, 1, 0, 1};
    // Made after "Front" but as a child of "Back", so it tells hierarchy order from creation
    // order: a parent, then its children, then the next sibling.
    element("FrontChild", {0, 0}, {10, 10}, &back).add_component<Image>().color = {0, 0, 1, 1};
    GameObject& top_canvas_object = engine.create_object("Top");
    top_canvas_object.add_component<Canvas>().sort_order = 5;
    GameObject& popup = element("Popup", {0, 0}, {10, 10}, &top_canvas_object);
    popup.add_component<Image>().color = {1, 1, 0, 1};
    // Shown last, but with the lowest sort order: drawn under everything.
    GameObject& low = engine.create_object("Low");
    low.add_component<Canvas>().sort_order = -1;
    element("Under", {0, 0}, {10, 10}, &low).add_component<Image>().color = {0, 0, 0, 1};
    step();
    std::vector<Color> drawn;
    for (const auto& q : engine.overlay().quads()) drawn.push_back(q.color);
    const std::vector<Color> expected = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};
    EXPECT_EQ(drawn, expected);

    // Switching off "Back" takes its child out too, and disabling just the Canvas component hides
    // "Popup" although its objects stay active. Black and green remain.
    back.set_active(false);
    top_canvas_object.get_component<Canvas>()->set_enabled(false);
    step();
    drawn.clear();
    for (const auto& q : engine.overlay().quads()) drawn.push_back(q.color);
    EXPECT_EQ(drawn, (std::vector<Color>{{0, 0, 0, 1}, {0, 1, 0, 1}}));
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

// A layout stands until something it was made from changes; then the next pass shows the
// change, whatever it was.
TEST_F(UiLayout, ALayoutIsRemadeForEveryChangeItDependsOnAndOnlyThen) {
    GameObject& panel = element("Panel", {0, 0}, {400, 200});
    Button& press = button("Press", {50, 0}, {100, 100}, &panel);
    UiSystem& ui = *engine.system<UiSystem>();
    auto* press_rt = press.game_object().get_component<RectTransform>();
    auto* panel_rt = panel.get_component<RectTransform>();
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> shows;  // the change is in the layout
    };
    // The changes build on each other, so their order matters. The panel's centre moves to 740 and
    // the button's to 790; with its pivot on the left edge the button then starts at 790. Anchored
    // to the panel's left edge, 740 - 200 = 540, it starts at 590. Halving the reference
    // resolution gives 2 pixels per unit, and halving the window brings that back to 1.
    const Case cases[] = {
        {"a parent's position", [&] { panel_rt->anchored_position = {100, 0}; },
         [&] { return press_rt->screen_rect().min.x == 640 + 100 + 50 - 50; }},
        {"a size", [&] { press_rt->size_delta = {60, 100}; }, [&] { return press_rt->screen_rect().size().x == 60; }},
        {"a pivot", [&] { press_rt->pivot = {0, 0.5f}; }, [&] { return press_rt->screen_rect().min.x == 640 + 100 + 50; }},
        {"anchors", [&] { press_rt->anchor_min = press_rt->anchor_max = {0, 0.5f}; },
         [&] { return press_rt->screen_rect().min.x == 640 + 100 - 200 + 50; }},
        {"an object switched off", [&] { panel.set_active(false); }, [&] { return ui.element_of(press.game_object()) == nullptr; }},
        {"an object switched on", [&] { panel.set_active(true); }, [&] { return ui.element_of(press.game_object()) != nullptr; }},
        {"a graphic disabled", [&] { press.game_object().get_component<Image>()->set_enabled(false); },
         [&] { return ui.element_of(press.game_object())->graphic == nullptr; }},
        {"a button disabled", [&] { press.set_enabled(false); }, [&] { return ui.element_of(press.game_object())->handler == nullptr; }},
        {"the canvas scaled", [&] { canvas->reference_resolution = {640, 360}; },
         [&] { return ui.element_of(press.game_object())->pixels_per_unit == 2; }},
        {"the window", [&] { engine.pointers().window_size = {640, 360}; },
         [&] { return ui.element_of(press.game_object())->pixels_per_unit == 1; }},
        {"a new element", [&] { element("Late", {0, 0}, {10, 10}, &panel); },
         [&] { return ui.element_of(*panel.find_child("Late")) != nullptr; }},
    };
    // Makes the first layout, so that the idle step of the first case has one to keep.
    step();
    for (const Case& c : cases) {
        // The count is taken before an idle step that must leave it alone, so the same number then
        // serves to show that the change raised it.
        const std::uint64_t before = ui.layout_count();
        step();
        EXPECT_EQ(ui.layout_count(), before) << "remade with nothing changed, before " << c.what;
        c.change();
        step();
        EXPECT_GT(ui.layout_count(), before) << c.what;
        EXPECT_TRUE(c.shows()) << c.what;
    }
}

// Rects that move or resize between passes are placed again where they stand, with what lies
// under them (an object with no rect of its own fills its parent's): every element ends up
// where a whole new layout puts it, and a pointer still reaches a button moved that way.
TEST_F(UiLayout, MovedRectsArePlacedWhereAWholeLayoutPutsThem) {
    GameObject& panel = element("Panel", {0, 0}, {400, 200});
    GameObject& row = element("Row", {0, 50}, {300, 40}, &panel);
    GameObject& filler = engine.create_object("Filler", &row);  // no rect transform
    Button& press = button("Press", {20, 0}, {60, 20}, &filler);
    GameObject& after = element("After", {-100, -50}, {50, 50}, &panel);
    // With just anchor_min moved, the rect stretches from its parent's corner to the middle, so
    // its size follows the size of "After" and not only its position.
    element("Corner", {10, 10}, {20, 20}, &after).get_component<RectTransform>()->anchor_min = {0, 0};
    GameObject& beside = element("Beside", {300, 0}, {80, 80});
    UiSystem& ui = *engine.system<UiSystem>();
    auto rt = [](GameObject& o) { return o.get_component<RectTransform>(); };
    const std::function<void()> moves[] = {
        [&] { rt(panel)->anchored_position = {-120, 30}; },
        [&] { rt(row)->size_delta = {200, 60}; },
        [&] { rt(press.game_object())->pivot = {0, 1}; },
        [&] { rt(after)->anchor_min = {0, 0}; },
        [&] {
            // A child and its parent change before the same pass. The row has to be placed against
            // the panel's new rect, so the result must not depend on which was written first.
            rt(row)->anchored_position = {10, -10};
            rt(panel)->size_delta = {500, 300};
        },
    };
    auto rects = [&] {
        std::vector<UiRect> out;
        // Rects are copied out because the steps that follow write new ones into the elements.
        for (const UiElement& e : ui.elements()) out.push_back(e.screen_rect);
        return out;
    };
    step();
    for (const auto& move : moves) {
        move();
        step();
        const std::vector<UiRect> moved = rects();
        canvas_object->set_active(false);  // the next two passes are made whole
        step();
        canvas_object->set_active(true);
        step();
        const std::vector<UiRect> whole = rects();
        // The loop below indexes both lists by the same position, so a difference in length has to
        // stop the test here.
        ASSERT_EQ(moved.size(), whole.size());
        for (std::size_t i = 0; i < moved.size(); ++i) {
            // Equality is exact: a rect placed on its own must come out with the same float values
            // as in a whole layout, so that repeated moves add no drift.
            EXPECT_EQ(moved[i].min, whole[i].min) << ui.elements()[i].object->name();
            EXPECT_EQ(moved[i].max, whole[i].max) << ui.elements()[i].object->name();
        }
        // The screen rect is kept both on the RectTransform and on the system's element, and a
        // move has to update the two together.
        EXPECT_EQ(rt(press.game_object())->screen_rect().min, ui.element_of(press.game_object())->screen_rect.min);
    }
    // The button, moved, is pressed where it now stands, and held through passes that only
    // move rects.
    int clicks = 0;
    press.clicked.subscribe([&] { ++clicks; });
    step();
    rt(press.game_object())->anchored_position = {150, 0};
    step();
    // Read after the step, since the new position reaches the screen rect only with a pass.
    // Pointer events use the same window coordinates, so the centre can be pushed as it is.
    const UiRect at = ui.element_of(press.game_object())->screen_rect;
    const Vec2 centre = (at.min + at.max) * 0.5f;
    engine.pointers().push({PointerEvent::Type::Down, 1, centre});
    step();
    // "Beside" is outside the panel and has nothing to do with the button, so the pass that moves
    // it must leave the held press alone. The release at the same point then completes one click.
    rt(beside)->anchored_position = {310, 0};
    step();
    EXPECT_TRUE(press.is_pressed()) << "let go by a pass that moved another rect";
    engine.pointers().push({PointerEvent::Type::Up, 1, centre});
    step();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace sky::test
