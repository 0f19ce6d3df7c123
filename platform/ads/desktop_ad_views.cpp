/*
 * Builds the UI objects that show house ads and moves the flying sprite of a video. One canvas is
 * the parent of every view; a banner or full-screen view is assembled beneath it from small
 * helpers that create an object, place it and add an image or text. Clicks go back to the caller
 * through the callbacks given at creation. For full-screen ads the returned FullScreenView holds
 * the parts that change later: the close button, the status text and the sprite, which
 * animate_video moves each time it is called.
 */
#include "platform/ads/desktop_ad_views.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/render/texture.h"
#include "platform/ads/house_ads.h"

namespace sky::platform {
namespace {

constexpr int ui_layer = 5;
constexpr Color ink{0.04f, 0.08f, 0.15f, 1};
constexpr Color gold{1.0f, 0.79f, 0.29f, 1};
constexpr Color white{1, 1, 1, 1};

GameObject& ui_object(const std::string& name, GameObject& parent) {
    GameObject& o = parent.engine().create_object(name, &parent);
    o.set_layer(ui_layer);
    return o;
}

// Where both anchors coincide, size is the object's own size. Where they differ, the object
// stretches with its parent and size is added to that stretch, so a negative value leaves a
// margin.
RectTransform& place(GameObject& o, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot, Vec2 pos, Vec2 size) {
    auto& rt = o.add_component<RectTransform>();
    rt.anchor_min = anchor_min;
    rt.anchor_max = anchor_max;
    rt.pivot = pivot;
    rt.anchored_position = pos;
    rt.size_delta = size;
    return rt;
}

// The inset is doubled because it is taken off both sides: an inset of 6 gives a size of -12 and a
// margin of 6 on each edge.
void fill_parent(GameObject& o, float inset = 0) { place(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}); }

// An empty sprite name gives a plain rectangle in the given colour, which the badge, the cover and
// the missing-art cases rely on. The last argument decides whether the object takes pointers or
// lets them through.
Image& image(GameObject& o, const std::string& sprite, Color color, bool catches_pointers) {
    // Creatives are drawn edge to edge: sampling must not wrap one edge into the other.
    if (!sprite.empty())
        if (auto texture = ui_system(o.engine()).texture(sprite)) texture->repeat = false;
    auto& img = o.add_component<Image>();
    img.sprite = sprite;
    img.color = color;
    img.raycast_target = catches_pointers;
    return img;
}

Text& label(GameObject& o, const std::string& value, int size, Color color, TextAlignment align) {
    auto& t = o.add_component<Text>();
    t.text = value;
    t.font_size = size;
    t.color = color;
    t.alignment = align;
    t.wrap = false;
    return t;
}

// The box grows with the font: size 18 gives 75.6 by 28.8. The anchor doubles as the pivot, so the
// badge hangs inwards from the corner or edge it is given. It takes no pointers, so a tap on it
// still counts for what lies beneath.
void test_badge(GameObject& parent, Vec2 anchor, Vec2 pos, int size) {
    GameObject& badge = ui_object("TestAd", parent);
    place(badge, anchor, anchor, anchor, pos, {size * 4.2f, size * 1.6f});
    image(badge, "", gold, false);
    GameObject& t = ui_object("Label", badge);
    fill_parent(t);
    label(t, "Test ad", size, ink, TextAlignment::MiddleCenter);
}

// Anchors count upwards, so y = 1 is the top edge. Center leaves the switch for the shared return
// at the end.
Vec2 anchor_of(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return {0.5f, 1};
        case AdPosition::Bottom: return {0.5f, 0};
        case AdPosition::TopLeft: return {0, 1};
        case AdPosition::TopRight: return {1, 1};
        case AdPosition::BottomLeft: return {0, 0};
        case AdPosition::BottomRight: return {1, 0};
        case AdPosition::Center: break;
    }
    return {0.5f, 0.5f};
}

}  // namespace

GameObject& make_ad_canvas(Engine& engine) {
    GameObject& root = engine.create_object("AdNetwork");
    root.set_layer(ui_layer);
    root.set_keep_across_loads(true);
    auto& canvas = root.add_component<Canvas>();
    canvas.reference_resolution = {1280, 720};
    // Match 1 scales by height alone: 720 units fill the window's height whatever its aspect
    // ratio.
    canvas.match = 1;
    // A high order keeps the ads above the game's own canvases.
    canvas.sort_order = 1000;
    return root;
}

GameObject& make_banner_view(GameObject& canvas, const HouseAds& ads, const BannerPlace& p, bool test,
                             std::function<void()> on_click) {
    GameObject& view = ui_object("Banner", canvas);
    const float h = static_cast<float>(p.size.height);
    float w = static_cast<float>(p.size.width);
    if (p.custom) {
        // Custom positions count down from the top while UI coordinates count up, hence the minus:
        // (10, 20) becomes (10, -20).
        place(view, {0, 1}, {0, 1}, {0, 1}, {static_cast<float>(p.x), -static_cast<float>(p.y)}, {w, h});
    } else if (p.size.smart) {
        Vec2 a = anchor_of(p.anchor);
        // Only the anchor's height matters for a smart banner, since it spans the full width: Top,
        // TopLeft and TopRight all give the same place.
        place(view, {0, a.y}, {1, a.y}, {0.5f, a.y}, {0, 0}, {0, h});
        w = 1280 * 16.0f / 9.0f;  // only the shape matters when choosing the art
    } else {
        Vec2 a = anchor_of(p.anchor);
        place(view, a, a, a, {0, 0}, {w, h});
    }
    // Without matching art the banner is still shown, as a plain blue box with the same texts.
    const HouseAds::Banner* art = ads.banner_for(w, h);
    // The banner takes the pointers that land on it, as a real one would.
    image(view, art ? art->image : "", art ? white : Color{0.12f, 0.3f, 0.52f, 1}, true);
    view.add_component<Button>().clicked.subscribe(std::move(on_click));
    // Headline to the right of the art's helicopter, which fills the left square.
    const bool tall = h > w * 0.5f;
    GameObject& head = ui_object("Headline", view);
    // A 300 x 250 banner is tall, since 250 > 150, and stacks its texts at top and bottom. A 320 x
    // 50 one is not, since 50 < 160, and puts them beside the art.
    if (tall) {
        place(head, {0, 1}, {1, 1}, {0.5f, 1}, {0, -h * 0.06f}, {-16, h * 0.18f});
        label(head, ads.headline, static_cast<int>(h * 0.11f), white, TextAlignment::MiddleCenter);
        GameObject& line = ui_object("Line", view);
        place(line, {0, 0}, {1, 0}, {0.5f, 0}, {0, h * 0.06f}, {-16, h * 0.14f});
        label(line, ads.line, static_cast<int>(h * 0.055f), white, TextAlignment::MiddleCenter).wrap = true;
    } else {
        // For 320 x 50 the text starts at 55, past the 50-wide art square, and is 260 wide, which
        // leaves 5 free on the right.
        place(head, {0, 0}, {1, 1}, {0, 0.5f}, {h * 1.1f, h * 0.14f}, {-h * 1.2f, -h * 0.5f});
        label(head, ads.headline, static_cast<int>(h * 0.36f), white, TextAlignment::MiddleLeft);
        GameObject& line = ui_object("Line", view);
        place(line, {0, 0}, {1, 1}, {0, 0.5f}, {h * 1.1f, -h * 0.22f}, {-h * 1.2f, -h * 0.55f});
        label(line, ads.line, static_cast<int>(h * 0.2f), white, TextAlignment::MiddleLeft);
    }
    // The font follows the banner's height between 8 and 14: height 50 gives 11, and height 90
    // would give 19 but is held at 14.
    if (test) test_badge(view, {1, 1}, {-2, -2}, static_cast<int>(std::max(8.0f, std::min(14.0f, h * 0.22f))));
    return view;
}

FullScreenView make_full_screen_view(GameObject& canvas, const HouseAds& ads, bool video, bool test,
                                     std::function<void()> on_close, std::function<void()> on_click) {
    FullScreenView v;
    GameObject& root = ui_object(video ? "AdRewardedVideo" : "AdInterstitial", canvas);
    fill_parent(root);
    image(root, "", {0, 0, 0, 0.92f}, true);  // the cover: nothing underneath can be pressed
    v.root = &root;

    GameObject& creative = ui_object("Creative", root);
    const std::string& art = video ? ads.video_backdrop : ads.interstitial_image;
    // A video covers the whole canvas. The interstitial keeps a 16:9 shape and, on 1280 x 720,
    // leaves 120 of the cover visible at each side and 67.5 above and below.
    if (video) fill_parent(creative);
    else place(creative, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1040, 585});
    image(creative, art, art.empty() ? Color{0.14f, 0.36f, 0.62f, 1} : white, !video);
    // Only an interstitial can be clicked through; for a video on_click is dropped and taps end at
    // the cover.
    if (!video) creative.add_component<Button>().clicked.subscribe(std::move(on_click));
    if (video) {
        GameObject& heli = ui_object("Helicopter", creative);
        // Anchored to the left edge at mid-height with a centred pivot, which is the origin
        // animate_video counts from.
        place(heli, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {360, 180});
        image(heli, ads.video_sprite, ads.video_sprite.empty() ? Color{1, 0.5f, 0.1f, 1} : white, false);
        v.sprite = &heli;
    }
    GameObject& head = ui_object("Headline", creative);
    // A video's creative starts at the screen's top, so its headline sits lower, at 70, to clear
    // the badge, which ends near 43.
    place(head, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, video ? -70.0f : -40.0f}, {900, 90});
    label(head, ads.headline, 72, white, TextAlignment::MiddleCenter);
    GameObject& line = ui_object("Line", creative);
    place(line, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, video ? -160.0f : -126.0f}, {900, 40});
    label(line, ads.line, 28, white, TextAlignment::MiddleCenter);
    if (test) test_badge(root, {0.5f, 1}, {0, -14}, 18);

    GameObject& status = ui_object("Status", root);
    place(status, {0, 1}, {0, 1}, {0, 1}, {24, -20}, {360, 44});
    image(status, "", {0.02f, 0.05f, 0.1f, 0.75f}, false);
    GameObject& status_text = ui_object("Text", status);
    fill_parent(status_text, 6);
    v.status = &label(status_text, "", 22, white, TextAlignment::MiddleLeft);

    GameObject& close = ui_object("AdClose", root);
    place(close, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {56, 56});
    image(close, "", {0.02f, 0.05f, 0.1f, 0.85f}, true);
    auto& button = close.add_component<Button>();
    button.clicked.subscribe(std::move(on_close));
    GameObject& cross = ui_object("Label", close);
    fill_parent(cross);
    label(cross, "\u00d7", 44, white, TextAlignment::MiddleCenter);
    // Hidden only after its label and handler are in place, so offering it later takes no more
    // than activating v.close.
    close.set_active(false);
    v.close = &close;
    return v;
}

void animate_video(FullScreenView& view, float t, float seconds) {
    // An interstitial has no sprite, so the call does nothing for it.
    if (!view.sprite) return;
    auto* rt = view.sprite->get_component<RectTransform>();
    if (!rt) return;
    // Across the screen once, bobbing gently, the rotor wash as a slight tilt of its path.
    const float x = -200 + (1280 + 400) * t;
    // The crossing follows t and so stretches with the video's length, while the bob follows
    // seconds and keeps its pace. At t = 0 the 360-wide sprite is centred at -200, just off the
    // left edge; at t = 1 it is at 1480, past a 1280-wide canvas. The height swings between -66
    // and -14.
    const float y = -40 + 26 * std::sin(seconds * 2.6f);
    rt->anchored_position = {x, y};
}

void view_rect_dp(const GameObject& view, float& x, float& y, float& w, float& h) {
    // Cleared first, so an object without a rect or a usable scale reports an empty rect instead
    // of leaving the caller's values.
    x = y = w = h = 0;
    auto* rt = view.get_component<RectTransform>();
    if (!rt || rt->pixels_per_unit() <= 0) return;
    // Turns pixels into dp: at 1.5 pixels per unit, a width of 480 pixels is reported as 320.
    const float k = 1 / rt->pixels_per_unit();
    const UiRect& r = rt->screen_rect();
    x = r.min.x * k, y = r.min.y * k, w = r.size().x * k, h = r.size().y * k;
}

}  // namespace sky::platform
