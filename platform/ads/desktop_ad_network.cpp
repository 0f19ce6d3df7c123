/*
 * Runs the desktop ads: it hands out banners, interstitials and the single video, ticks them once
 * a frame and delivers what they post. input_phase sets the order: ads tick first, then the
 * keyboard is cleared if an ad holds the screen, then queued notifications run. The full-screen
 * slot ties an ad to the game's time scale, so taking and giving back must pair up. The canvas,
 * the creatives and the video are made on first use.
 */
#include "platform/ads/desktop_ad_network.h"

#include <algorithm>

#include "engine/content/content_library.h"
#include "platform/ads/desktop_ads.h"
#include "platform/ads/house_ads.h"

namespace sky::platform {
namespace {
constexpr std::size_t log_limit = 2000;  // the oldest entries go past this
}

// Writes out only for a known word, and then replaces the whole struct, so settings changed
// earlier return to their defaults.
bool DesktopAdSettings::for_mode(std::string_view mode, DesktopAdSettings& out) {
    DesktopAdSettings s;
    if (mode == "nofill") s.fill = false;
    else if (mode == "slow") s.latency = 10;
    else if (mode != "fill") return false;
    out = s;
    return true;
}

DesktopAdNetwork::DesktopAdNetwork(Engine& engine) : engine_(engine) {}

DesktopAdNetwork::~DesktopAdNetwork() {
    // Callers share ownership of banners and interstitials, so those can outlive the network and
    // must be told that it is going.
    for (DesktopAd* ad : ads_) ad->orphan();
    ads_.clear();
    video_.reset();
}

void DesktopAdNetwork::initialize(const std::string& app_id) {
    app_id_ = app_id;
    record({"initialize", "", app_id, {}, {}});
}

std::shared_ptr<BannerView> DesktopAdNetwork::create_banner(const std::string& ad_unit_id, AdSize size, AdPosition position) {
    return std::make_shared<DesktopBanner>(*this, ad_unit_id, BannerPlace{size, position, false, 0, 0});
}

// The TopLeft here is a filler: make_banner_view tests custom first and then ignores the anchor.
std::shared_ptr<BannerView> DesktopAdNetwork::create_banner(const std::string& ad_unit_id, AdSize size, int x, int y) {
    return std::make_shared<DesktopBanner>(*this, ad_unit_id, BannerPlace{size, AdPosition::TopLeft, true, x, y});
}

std::shared_ptr<InterstitialAd> DesktopAdNetwork::create_interstitial(const std::string& ad_unit_id) {
    return std::make_shared<DesktopInterstitial>(*this, ad_unit_id);
}

RewardBasedVideoAd& DesktopAdNetwork::reward_based_video() {
    if (!video_) video_ = std::make_unique<DesktopRewardedVideo>(*this);
    return *video_;
}

void DesktopAdNetwork::input_phase() {
    // Unscaled, because a full-screen ad sets the time scale to 0 and would otherwise stop its own
    // clock.
    const float dt = engine_.time().unscaled_delta_time();
    // A tick may end an ad's life (a handler destroying it), so walk a copy and check it is live.
    ticking_.assign(ads_.begin(), ads_.end());
    for (DesktopAd* ad : ticking_)
        if (std::find(ads_.begin(), ads_.end(), ad) != ads_.end()) ad->tick(dt);
    if (full_screen_) keep_input_from_game();
    // Handlers may post more; those are delivered in this same pass, in order.
    while (!queue_.empty()) {
        auto next = std::move(queue_.front());
        // Removed before the call, so the queue is already consistent when the handler posts to
        // it.
        queue_.pop_front();
        next();
    }
}

void DesktopAdNetwork::keep_input_from_game() {
    // The ad has the screen: keys pressed now never reach the game, and keys held when it
    // opened count as released.
    engine_.keyboard().release_all();
    engine_.keyboard().end_frame();
}

std::vector<AdOnScreen> DesktopAdNetwork::on_screen() const {
    std::vector<AdOnScreen> out;
    for (const DesktopAd* ad : ads_) ad->report(out);
    return out;
}

bool DesktopAdNetwork::full_screen_up() const { return full_screen_ != nullptr; }

void DesktopAdNetwork::record(AdLogEntry entry) {
    // Drops the oldest 500 entries at once, so the costly shift at the front comes once in 500
    // records at most.
    if (log_.size() >= log_limit) log_.erase(log_.begin(), log_.begin() + log_limit / 4);
    log_.push_back(std::move(entry));
}

GameObject& DesktopAdNetwork::view_root() {
    if (!root_) root_ = &make_ad_canvas(engine_);
    return *root_;
}

const HouseAds& DesktopAdNetwork::house_ads() {
    if (!house_) house_ = std::make_unique<HouseAds>(HouseAds::load(engine_.content().asset_root()));
    return *house_;
}

// Destroys the previous creatives, so a reference obtained from house_ads before this call must
// not be used afterwards.
void DesktopAdNetwork::use_house_ads(HouseAds ads) { house_ = std::make_unique<HouseAds>(std::move(ads)); }

bool DesktopAdNetwork::take_full_screen(DesktopAd& ad) {
    // Refusing a second ad also protects time_scale_before_, which would otherwise be overwritten
    // with the paused 0.
    if (full_screen_) return false;
    full_screen_ = &ad;
    time_scale_before_ = engine_.time().time_scale();
    engine_.time().set_time_scale(0);
    return true;
}

void DesktopAdNetwork::give_back_full_screen(DesktopAd& ad) {
    // An ad that does not hold the slot must not unpause the game under the one that does.
    if (full_screen_ != &ad) return;
    full_screen_ = nullptr;
    engine_.time().set_time_scale(time_scale_before_);
}

void DesktopAdNetwork::forget(DesktopAd* ad) {
    // Frees the slot first, so an ad that goes away while showing does not leave the game paused.
    if (full_screen_ == ad) give_back_full_screen(*ad);
    std::erase(ads_, ad);
}

AdSdk& ad_sdk(Engine& engine) {
    if (auto* sdk = engine.system<AdSdk>()) return *sdk;
    return engine.add_system<DesktopAdNetwork>(engine);
}

DesktopAdNetwork* desktop_ad_network(Engine& engine) { return dynamic_cast<DesktopAdNetwork*>(&ad_sdk(engine)); }

}  // namespace sky::platform
