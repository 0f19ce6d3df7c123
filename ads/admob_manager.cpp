/*
 * Runs the game's banners, interstitials and rewarded video on the ad SDK. awake() picks the one
 * live manager, start() initialises the SDK and subscribes to its shared video object, and
 * on_destroy() drops the subscriptions and the ads made here. The Request methods load with an ad
 * request that carries the npa choice, and the Show methods act on whatever the fields hold.
 * Results come back through the Handle methods: those for banners and interstitials only log,
 * while the video ones also keep the loading flag and pass a reward to VideoRewardTarget::current.
 */
#include "ads/admob_manager.h"

#include "ads/ad_keys.h"
#include "ads/video_reward.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/services/store.h"
#include "platform/ads/test_ad_ids.h"

namespace sky::ads {

using platform::AdEvent;
using platform::AdSize;
namespace test_ids = platform::test_ad_ids;

AdmobManager* AdmobManager::instance = nullptr;
VideoRewardTarget* VideoRewardTarget::current = nullptr;

SKY_REGISTER_COMPONENT(AdmobManager)

void AdmobManager::declare(TypeBuilder<AdmobManager>& t) {
    using M = AdmobManager;
    SKY_FIELD(t, ANDROID_AppId);
    SKY_FIELD(t, ANDROID_BannerId);
    SKY_FIELD(t, ANDROID_InterstitialId);
    SKY_FIELD(t, ANDROID_RewardedId_Fuel);
    SKY_FIELD(t, ANDROID_RewardedId_Vehicle);
    SKY_FIELD(t, bannerAdsize);
    SKY_FIELD(t, bannerAdPosition);
    SKY_FIELD(t, loadBannerInStart);
    SKY_FIELD(t, testAds);
    SKY_FIELD(t, NpaValue);
    SKY_FIELD(t, adUnitId);
    // RequestBanner has three overloads, so the cast picks the one without parameters; the bare
    // name would be ambiguous.
    t.method("RequestBanner", static_cast<void (M::*)()>(&M::RequestBanner));
    SKY_METHOD(t, ShowBannerAd);
    SKY_METHOD(t, HideBannerAd);
    SKY_METHOD(t, DestroyBannerAd);
    SKY_METHOD(t, RequestInterstitial);
    SKY_METHOD(t, ShowInterstitial);
    SKY_METHOD(t, RequestRewardedVideo);
    SKY_METHOD(t, ShowRewardBasedVideo);
    SKY_METHOD(t, RegisterRewardEvents);
}

// A value outside the enum, such as 6 when SmartBanner, the last, is 5, matches no case: the
// result is false and out is left as it was.
bool banner_size_of(BannerAdSizes setting, AdSize& out) {
    switch (setting) {
        case BannerAdSizes::StandardBanner_320x50: out = AdSize::Banner(); return true;
        // The SDK has no named 320 x 100 size; a custom size of those measures gives the banner
        // the setting asks for.
        case BannerAdSizes::LargeBanner_320x100: out = AdSize{320, 100}; return true;
        case BannerAdSizes::IABMediumRectangle_300x250: out = AdSize::MediumRectangle(); return true;
        case BannerAdSizes::IABBanner_468x60: out = AdSize::IABBanner(); return true;
        case BannerAdSizes::Leaderboard_728x90: out = AdSize::Leaderboard(); return true;
        case BannerAdSizes::SmartBanner: out = AdSize::SmartBanner(); return true;
    }
    return false;
}

platform::AdSdk& AdmobManager::sdk() { return platform::ad_sdk(engine()); }

// A second manager destroys its own object and keeps live_ false. start() and on_destroy() test
// that flag, so the copy neither initialises the SDK again nor clears the first one's instance
// pointer.
void AdmobManager::awake() {
    if (instance) {
        engine().destroy(game_object());
        return;
    }
    instance = this;
    live_ = true;
    game_object().set_keep_across_loads(true);
}

void AdmobManager::start() {
    if (!live_) return;
    // Read once, before any banner request is built. request() uses this field and not the store,
    // so a choice saved later has no effect until NpaValue is set again.
    NpaValue = engine().store().get_int(keys::Npa, 0);
    sdk().initialize(testAds ? std::string(test_ids::App) : ANDROID_AppId);
    rewardBasedVideo = &sdk().reward_based_video();
    RegisterRewardEvents();
    if (loadBannerInStart) RequestBanner();
}

void AdmobManager::on_destroy() {
    if (!live_) return;
    live_ = false;
    if (instance == this) instance = nullptr;
    // The handlers capture this while the video object belongs to the SDK, so they must come off
    // before the manager is gone.
    unsubscribe_video();
    // The SDK objects are ours: nothing of them stays on screen or calls back.
    if (bannerView) bannerView->destroy();
    if (interstitial) interstitial->destroy();
    bannerView.reset();
    interstitial.reset();
}

platform::AdRequest AdmobManager::request() const {
    platform::AdRequest r;
    r.add_extra("npa", std::to_string(NpaValue));
    return r;
}

// The caller must already have destroyed the old banner, since the assignment only drops the
// reference to it. Handlers go on before load_ad(), so even an immediate result reaches them.
void AdmobManager::make_banner(std::shared_ptr<platform::BannerView> banner) {
    bannerView = std::move(banner);
    auto& b = *bannerView;
    b.on_ad_loaded.subscribe([this](const AdEvent& e) { HandleAdLoaded(e); }, this);
    b.on_ad_failed_to_load.subscribe([this](const AdEvent& e) { HandleAdFailedToLoad(e); }, this);
    b.on_ad_opening.subscribe([this](const AdEvent& e) { HandleAdOpened(e); }, this);
    b.on_ad_closed.subscribe([this](const AdEvent& e) { HandleAdClosed(e); }, this);
    b.on_ad_leaving_application.subscribe([this](const AdEvent& e) { HandleAdLeftApplication(e); }, this);
    b.load_ad(request());
}

// The old banner is destroyed and released before the size is looked up, so a setting without a
// size ends with a warning and no banner, and later show or hide calls do nothing.
void AdmobManager::RequestBanner() {
    if (bannerView) bannerView->destroy();
    bannerView.reset();
    AdSize size;
    if (!banner_size_of(bannerAdsize, size)) {
        Log::warning("AdmobManager: no banner size for the setting " + std::to_string(static_cast<int>(bannerAdsize)));
        return;
    }
    const std::string unit = testAds ? std::string(test_ids::Banner) : ANDROID_BannerId;
    make_banner(sdk().create_banner(unit, size, bannerAdPosition));
}

// Takes the size and position as numbers instead of the settings: a size of (320.9, 50.2) gives
// 320 x 50.
void AdmobManager::RequestBanner(Vec2 custom_BannerSize, Vec2 custom_BannerPos) {
    if (bannerView) bannerView->destroy();
    // Truncation toward zero, as a float-to-integer conversion does.
    AdSize size{static_cast<int>(custom_BannerSize.x), static_cast<int>(custom_BannerSize.y)};
    make_banner(sdk().create_banner(ANDROID_BannerId, size, static_cast<int>(custom_BannerPos.x),
                                    static_cast<int>(custom_BannerPos.y)));
}

void AdmobManager::RequestBanner(AdSize BannerSize, platform::AdPosition BannerPos, bool Hide) {
    if (bannerView) bannerView->destroy();
    const std::string unit = testAds ? std::string(test_ids::Banner) : ANDROID_BannerId;
    make_banner(sdk().create_banner(unit, BannerSize, BannerPos));
    // Hiding has to follow make_banner(), because HideBannerAd() acts on the current bannerView.
    if (Hide) HideBannerAd();
}

void AdmobManager::ShowBannerAd() {
    if (bannerView) bannerView->show();
}

void AdmobManager::HideBannerAd() {
    if (bannerView) bannerView->hide();
}

void AdmobManager::DestroyBannerAd() {
    if (bannerView) bannerView->destroy();
}

// Each call replaces the interstitial: the previous one is destroyed while its pointer is still
// held.
void AdmobManager::RequestInterstitial(bool showInstantly) {
    if (interstitial) interstitial->destroy();
    interstitial = sdk().create_interstitial(testAds ? std::string(test_ids::Interstitial) : ANDROID_InterstitialId);
    auto& i = *interstitial;
    i.on_ad_loaded.subscribe([this](const AdEvent& e) { HandleInterstitialLoaded(e); }, this);
    i.on_ad_failed_to_load.subscribe([this](const AdEvent& e) { HandleInterstitialFailedToLoad(e); }, this);
    i.on_ad_opening.subscribe([this](const AdEvent& e) { HandleInterstitialOpened(e); }, this);
    i.on_ad_closed.subscribe([this](const AdEvent& e) { HandleInterstitialClosed(e); }, this);
    i.on_ad_leaving_application.subscribe([this](const AdEvent& e) { HandleInterstitialLeftApplication(e); }, this);
    i.load_ad(request());
    if (showInstantly) i.show();
}

bool AdmobManager::IsInterstitialReady() { return interstitial && interstitial->is_loaded(); }

void AdmobManager::ShowInterstitial() {
    if (IsInterstitialReady()) interstitial->show();
}

// "Vehicle" and "Fuel" choose the unit, and any other text keeps the adUnitId already there. With
// testAds on, the test unit replaces either.
void AdmobManager::RequestRewardedVideo(std::string videoFor) {
    if (videoFor == "Vehicle") adUnitId = ANDROID_RewardedId_Vehicle;
    else if (videoFor == "Fuel") adUnitId = ANDROID_RewardedId_Fuel;
    if (testAds) adUnitId = test_ids::RewardedVideo;
    if (!rewardBasedVideo) rewardBasedVideo = &sdk().reward_based_video();
    // Set before load_ad(), so that a handler running inside that call can clear it without being
    // overwritten afterwards.
    video_loading_ = true;
    rewardBasedVideo->load_ad(request(), adUnitId);
}

// Shows the video if one is loaded, and otherwise only starts a load. The loaded handler does not
// show anything, so it takes another call once the load is done.
void AdmobManager::ShowRewardBasedVideo() {
    if (rewardBasedVideo && rewardBasedVideo->is_loaded()) {
        rewardBasedVideo->show();
        return;
    }
    // The flag that counts is the live manager's, because its handlers clear it; a call on another
    // copy is redirected there.
    AdmobManager& live = instance ? *instance : *this;
    // The SDK's one video object restarts a load asked for again, so a press during a slow load
    // would put the video off every time.
    if (live.video_loading_) return;
    live.RequestRewardedVideo("Vehicle");
    live.RequestRewardedVideo("Fuel");
}

// Does not look for earlier subscriptions, so a repeated call adds a second set of handlers. Does
// nothing until rewardBasedVideo is set.
void AdmobManager::RegisterRewardEvents() {
    if (!rewardBasedVideo) return;
    auto& v = *rewardBasedVideo;
    v.on_ad_loaded.subscribe([this](const AdEvent& e) { HandleRewardBasedVideoLoaded(e); }, this);
    v.on_ad_failed_to_load.subscribe([this](const AdEvent& e) { HandleRewardBasedVideoFailedToLoad(e); }, this);
    v.on_ad_opening.subscribe([this](const AdEvent& e) { HandleRewardBasedVideoOpened(e); }, this);
    v.on_ad_started.subscribe([this](const AdEvent& e) { HandleRewardBasedVideoStarted(e); }, this);
    v.on_ad_rewarded.subscribe([this](const AdEvent& e) { HandleRewardBasedVideoRewarded(e); }, this);
    v.on_ad_closed.subscribe([this](const AdEvent& e) { HandleRewardBasedVideoClosed(e); }, this);
    v.on_ad_leaving_application.subscribe([this](const AdEvent& e) { HandleRewardBasedVideoLeftApplication(e); }, this);
}

// has_owner() is asked again after each removal, so handlers registered more than once all come
// off.
void AdmobManager::unsubscribe_video() {
    if (!rewardBasedVideo) return;
    auto& v = *rewardBasedVideo;
    for (platform::AdNotification* n : {&v.on_ad_loaded, &v.on_ad_failed_to_load, &v.on_ad_opening, &v.on_ad_started,
                                        &v.on_ad_rewarded, &v.on_ad_closed, &v.on_ad_leaving_application})
        while (n->has_owner(this)) n->unsubscribe_owner(this);
    rewardBasedVideo = nullptr;
    video_loading_ = false;
}

void AdmobManager::HandleAdLoaded(const AdEvent&) { Log::info("HandleAdLoaded event received"); }
void AdmobManager::HandleAdFailedToLoad(const AdEvent& args) {
    Log::info("HandleFailedToReceiveAd event received with message: " + args.message);
}
void AdmobManager::HandleAdOpened(const AdEvent&) { Log::info("HandleAdOpened event received"); }
void AdmobManager::HandleAdClosed(const AdEvent&) { Log::info("HandleAdClosed event received"); }
void AdmobManager::HandleAdLeftApplication(const AdEvent&) { Log::info("HandleAdLeftApplication event received"); }

void AdmobManager::HandleInterstitialLoaded(const AdEvent&) { Log::info("HandleInterstitialLoaded event received"); }
void AdmobManager::HandleInterstitialFailedToLoad(const AdEvent& args) {
    Log::info("HandleInterstitialFailedToLoad event received with message: " + args.message);
}
void AdmobManager::HandleInterstitialOpened(const AdEvent&) { Log::info("HandleInterstitialOpened event received"); }
void AdmobManager::HandleInterstitialClosed(const AdEvent&) { Log::info("HandleInterstitialClosed event received"); }
void AdmobManager::HandleInterstitialLeftApplication(const AdEvent&) {
    Log::info("HandleInterstitialLeftApplication event received");
}

// This and the failure handler are what end a load. If the flag stayed set, ShowRewardBasedVideo()
// would return without asking for another video.
void AdmobManager::HandleRewardBasedVideoLoaded(const AdEvent&) {
    video_loading_ = false;
    Log::info("HandleRewardBasedVideoLoaded event received");
}
void AdmobManager::HandleRewardBasedVideoFailedToLoad(const AdEvent& args) {
    video_loading_ = false;
    Log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + args.message);
}
void AdmobManager::HandleRewardBasedVideoOpened(const AdEvent&) { Log::info("HandleRewardBasedVideoOpened event received"); }
void AdmobManager::HandleRewardBasedVideoStarted(const AdEvent&) { Log::info("HandleRewardBasedVideoStarted event received"); }
void AdmobManager::HandleRewardBasedVideoClosed(const AdEvent&) { Log::info("HandleRewardBasedVideoClosed event received"); }
void AdmobManager::HandleRewardBasedVideoLeftApplication(const AdEvent&) {
    Log::info("HandleRewardBasedVideoLeftApplication event received");
}

// AdForCar is read when the reward arrives, not when the video starts, so it must still be 1 then;
// with any other value nothing is paid or logged.
void AdmobManager::HandleRewardBasedVideoRewarded(const AdEvent&) {
    // The reward's amount and type are the SDK's; the game pays by the purpose it stored.
    if (engine().store().get_int(keys::AdForCar, 0) != 1) return;
    if (VideoRewardTarget::current) VideoRewardTarget::current->RewardForCar();
    else Log::info("HandleRewardBasedVideoRewarded: no game controller to reward");
}

}  // namespace sky::ads
