#pragma once
// What the desktop network draws: UI objects under its own canvas, which sits over every screen
// of the game and survives scene loads. Units are dp (see desktop_ad_network.h).
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "platform/ads/ad_types.h"

namespace sky {
class GameObject;
class RectTransform;
class Text;
}  // namespace sky

namespace sky::platform {

struct HouseAds;

// The network's canvas, above the game's.
GameObject& make_ad_canvas(Engine& engine);

// A banner of size at its anchor, or at (x, y) from the top-left when custom.
struct BannerPlace {
    AdSize size;
    AdPosition anchor = AdPosition::Top;
    bool custom = false;
    int x = 0, y = 0;
};
// A tap on it calls on_click.
GameObject& make_banner_view(GameObject& canvas, const HouseAds& ads, const BannerPlace& place, bool test,
                             std::function<void()> on_click);

// A full-screen ad: a cover that takes every pointer, the creative, an optional "Test ad" label,
// a status line and the close button AdClose (hidden until offered). A tap on an interstitial's
// creative calls on_click.
struct FullScreenView {
    Ref<GameObject> root;
    Ref<GameObject> close;
    Ref<GameObject> sprite;  // the animated part of a video
    Ref<Text> status;
};
FullScreenView make_full_screen_view(GameObject& canvas, const HouseAds& ads, bool video, bool test,
                                     std::function<void()> on_close, std::function<void()> on_click);
// Moves the video's helicopter along its flight for the fraction t (0..1) of the video.
void animate_video(FullScreenView& view, float t, float seconds);

// The rect an object was last laid out at, in dp from the top-left corner.
void view_rect_dp(const GameObject& view, float& x, float& y, float& w, float& h);

}  // namespace sky::platform
