#pragma once
// The mobile ad SDK as the game sees it: initialisation, banners, interstitials and the one shared
// rewarded-video object, each with load, show and the notifications of the SDK. Notifications
// always arrive on the main thread, in the engine's input phase (an SDK whose callbacks come from
// other threads queues them for that phase), so handlers may touch the scene and the store.
// The desktop form is a working ad network of the game's own (desktop_ad_network.h); an Android
// form would forward the same calls to the platform SDK through JNI.
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/engine.h"
#include "platform/ads/ad_types.h"

namespace sky::platform {

using AdNotification = Event<const AdEvent&>;

// The notifications every format sends.
struct AdNotifications {
    AdNotification on_ad_loaded;
    AdNotification on_ad_failed_to_load;
    AdNotification on_ad_opening;
    AdNotification on_ad_closed;
    AdNotification on_ad_leaving_application;
};

// Shows once loaded, unless hidden. After destroy every call does nothing.
class BannerView : public AdNotifications {
public:
    virtual ~BannerView() = default;
    virtual void load_ad(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
};

// Full screen; show before the load has finished shows it once it has.
class InterstitialAd : public AdNotifications {
public:
    virtual ~InterstitialAd() = default;
    virtual void load_ad(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

// The SDK's single rewarded-video object. A new load replaces one still in progress.
class RewardBasedVideoAd : public AdNotifications {
public:
    AdNotification on_ad_started;
    AdNotification on_ad_rewarded;

    virtual ~RewardBasedVideoAd() = default;
    virtual void load_ad(const AdRequest& request, const std::string& ad_unit_id) = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;
};

class AdSdk : public EngineSystem {
public:
    virtual void initialize(const std::string& app_id) = 0;
    virtual std::shared_ptr<BannerView> create_banner(const std::string& ad_unit_id, AdSize size, AdPosition position) = 0;
    // At a custom position in dp from the top-left corner.
    virtual std::shared_ptr<BannerView> create_banner(const std::string& ad_unit_id, AdSize size, int x, int y) = 0;
    virtual std::shared_ptr<InterstitialAd> create_interstitial(const std::string& ad_unit_id) = 0;
    virtual RewardBasedVideoAd& reward_based_video() = 0;
};

// The engine's ad SDK: the one installed, or the desktop network, installed on first use.
AdSdk& ad_sdk(Engine& engine);

}  // namespace sky::platform
