#pragma once
// AdmobManager: the one place the game talks to the ad SDK through. A single instance lives for
// the whole run, across scene loads; it initialises the SDK, makes and loads banners,
// interstitials and rewarded videos with the player's personalisation choice ("npa") on every
// request, shows and hides them, and pays the helicopter reward when a video has paid out.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/reflect/type_builder.h"
#include "platform/ads/ad_sdk.h"

namespace sky::ads {

enum class BannerAdSizes {
    StandardBanner_320x50,
    LargeBanner_320x100,
    IABMediumRectangle_300x250,
    IABBanner_468x60,
    Leaderboard_728x90,
    SmartBanner,
};

}  // namespace sky::ads

namespace sky {
template <>
struct EnumNames<ads::BannerAdSizes> {
    static std::vector<std::string> names() {
        return {"StandardBanner_320x50", "LargeBanner_320x100", "IABMediumRectangle_300x250", "IABBanner_468x60",
                "Leaderboard_728x90", "SmartBanner"};
    }
};
}  // namespace sky

namespace sky::ads {

class AdmobManager : public Component {
    SKY_COMPONENT(AdmobManager)
public:
    // Settings.
    std::string ANDROID_AppId;
    std::string ANDROID_BannerId;
    std::string ANDROID_InterstitialId;
    std::string ANDROID_RewardedId_Fuel;
    std::string ANDROID_RewardedId_Vehicle;
    BannerAdSizes bannerAdsize = BannerAdSizes::StandardBanner_320x50;
    platform::AdPosition bannerAdPosition = platform::AdPosition::Bottom;
    bool loadBannerInStart = false;
    bool testAds = false;
    // State.
    int NpaValue = 0;
    static AdmobManager* instance;
    std::shared_ptr<platform::BannerView> bannerView;
    std::shared_ptr<platform::InterstitialAd> interstitial;
    platform::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    std::string adUnitId;

    void awake() override;
    void start() override;
    void on_destroy() override;

    void RequestBanner();
    void RequestBanner(Vec2 custom_BannerSize, Vec2 custom_BannerPos);
    void RequestBanner(platform::AdSize BannerSize, platform::AdPosition BannerPos, bool Hide);
    void ShowBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();
    void RequestInterstitial(bool showInstantly);
    bool IsInterstitialReady();
    void ShowInterstitial();
    void RequestRewardedVideo(std::string videoFor);
    void ShowRewardBasedVideo();
    void RegisterRewardEvents();

    // Banner notifications.
    void HandleAdLoaded(const platform::AdEvent& args);
    void HandleAdFailedToLoad(const platform::AdEvent& args);
    void HandleAdOpened(const platform::AdEvent& args);
    void HandleAdClosed(const platform::AdEvent& args);
    void HandleAdLeftApplication(const platform::AdEvent& args);
    // Interstitial notifications.
    void HandleInterstitialLoaded(const platform::AdEvent& args);
    void HandleInterstitialFailedToLoad(const platform::AdEvent& args);
    void HandleInterstitialOpened(const platform::AdEvent& args);
    void HandleInterstitialClosed(const platform::AdEvent& args);
    void HandleInterstitialLeftApplication(const platform::AdEvent& args);
    // Rewarded-video notifications.
    void HandleRewardBasedVideoLoaded(const platform::AdEvent& args);
    void HandleRewardBasedVideoFailedToLoad(const platform::AdEvent& args);
    void HandleRewardBasedVideoOpened(const platform::AdEvent& args);
    void HandleRewardBasedVideoStarted(const platform::AdEvent& args);
    void HandleRewardBasedVideoClosed(const platform::AdEvent& args);
    void HandleRewardBasedVideoRewarded(const platform::AdEvent& args);
    void HandleRewardBasedVideoLeftApplication(const platform::AdEvent& args);

    static void declare(TypeBuilder<AdmobManager>& t);

private:
    platform::AdSdk& sdk();
    platform::AdRequest request() const;
    // Makes the banner that replaces the current one, subscribes its handlers and loads it.
    void make_banner(std::shared_ptr<platform::BannerView> banner);
    void unsubscribe_video();
    bool live_ = false;  // this is the instance (a later copy never is)
    // A rewarded-video load is under way (requested, not yet loaded or failed): a press of the
    // video button then waits for it instead of starting the load again.
    bool video_loading_ = false;
};

// The SDK size RequestBanner() makes for a setting; false when the setting makes no banner.
bool banner_size_of(BannerAdSizes setting, platform::AdSize& out);

}  // namespace sky::ads
