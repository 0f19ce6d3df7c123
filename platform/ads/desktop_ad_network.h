#pragma once
// The desktop form of the ad SDK: a small working ad network serving the game's own house ads.
// Loads complete after a latency or fail with the network's message; banners draw over the game
// at their anchor or position; interstitials and rewarded videos cover the screen, pause the game
// (time scale 0, keys and pointers kept from it) and give the time scale back when closed. Its
// own timers run on unscaled time, which a headless run steps by its fixed frame. Every request,
// call and notification goes into a log that the state report shows.
//
// On screen a dp is a pixel of the 1280 x 720 reference surface, scaled with the window height
// like the game's canvas (dpi = 160 x height / 720).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "platform/ads/ad_sdk.h"

namespace sky::platform {

struct DesktopAdSettings {
    float latency = 1.0f;  // seconds from load to loaded (or failed)
    bool fill = true;      // false: every load fails with failure_message
    std::string failure_message = "No fill";
    float video_seconds = 5.0f;      // a rewarded video pays when it has run this long
    float close_delay = 2.0f;        // an interstitial offers its close button after this
    // Every ad served as a test ad, as for a registered test device; without it only the test
    // identifiers get test ads.
    bool test_mode = false;
    // The settings of a --ads mode: "fill" (the default), "nofill" or "slow" (loads take 10 s).
    // False for any other word.
    static bool for_mode(std::string_view mode, DesktopAdSettings& out);
};

struct AdLogEntry {
    std::string what;     // initialize, request, show, hide, destroy, notification, refused
    std::string format;   // banner, interstitial, rewarded
    std::string ad_unit;
    std::vector<std::pair<std::string, std::string>> extras;  // of a request
    std::string detail;   // the notification, the failure message, the banner's size and place
};

// An ad showing now, its rect in dp from the top-left corner.
struct AdOnScreen {
    std::string format;
    std::string ad_unit;
    bool test = false;
    float x = 0, y = 0, width = 0, height = 0;
    float seconds_left = 0;  // of a rewarded video still playing
    bool close_offered = false;
    bool rewarded = false;
};

class DesktopAd;
class DesktopRewardedVideo;
struct HouseAds;

class DesktopAdNetwork : public AdSdk {
public:
    explicit DesktopAdNetwork(Engine& engine);
    ~DesktopAdNetwork() override;

    DesktopAdSettings settings;

    void initialize(const std::string& app_id) override;
    std::shared_ptr<BannerView> create_banner(const std::string& ad_unit_id, AdSize size, AdPosition position) override;
    std::shared_ptr<BannerView> create_banner(const std::string& ad_unit_id, AdSize size, int x, int y) override;
    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& ad_unit_id) override;
    RewardBasedVideoAd& reward_based_video() override;

    // Advances loads and the full-screen ad, then delivers the notifications that are due.
    void input_phase() override;

    const std::string& app_id() const { return app_id_; }
    const std::vector<AdLogEntry>& log() const { return log_; }
    std::vector<AdOnScreen> on_screen() const;
    bool full_screen_up() const;

    // For the ads: the log, the queue of notifications, the views and the full-screen slot.
    Engine& engine() { return engine_; }
    void record(AdLogEntry entry);
    void post(std::function<void()> notification) { queue_.push_back(std::move(notification)); }
    GameObject& view_root();
    const HouseAds& house_ads();
    // Creatives other than the ones under the assets (read there on first use otherwise).
    void use_house_ads(HouseAds ads);
    // The full-screen slot: one ad at a time. Taking it pauses the game; giving it back restores
    // the time scale that was in force.
    bool take_full_screen(DesktopAd& ad);
    void give_back_full_screen(DesktopAd& ad);
    void forget(DesktopAd* ad);

private:
    void keep_input_from_game();

    Engine& engine_;
    std::string app_id_;
    std::vector<AdLogEntry> log_;
    std::deque<std::function<void()>> queue_;
    std::vector<DesktopAd*> ads_;  // live banners and interstitials, and the video
    std::vector<DesktopAd*> ticking_;  // the copy input_phase walks, kept so a frame allocates nothing
    std::unique_ptr<DesktopRewardedVideo> video_;
    DesktopAd* full_screen_ = nullptr;
    float time_scale_before_ = 1;
    Ref<GameObject> root_;
    std::unique_ptr<HouseAds> house_;
    friend class DesktopAd;
};

// The engine's ad SDK when it is the desktop network (installed if no SDK is); null otherwise.
DesktopAdNetwork* desktop_ad_network(Engine& engine);

}  // namespace sky::platform
