#pragma once
// The desktop network's ad objects. Each keeps its own load: a request starts a countdown of the
// network's latency; at its end the ad is loaded (or the load failed) and the notification is
// queued for the main thread. Internal to the desktop network.
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "platform/ads/ad_sdk.h"
#include "platform/ads/desktop_ad_network.h"
#include "platform/ads/desktop_ad_views.h"

namespace sky::platform {

class DesktopAd {
public:
    DesktopAd(DesktopAdNetwork& network, std::string format, std::string ad_unit);
    virtual ~DesktopAd();
    DesktopAd(const DesktopAd&) = delete;
    DesktopAd& operator=(const DesktopAd&) = delete;

    void tick(float dt);
    // The network went away first: every later call does nothing.
    void orphan() { net_ = nullptr; }
    virtual void report(std::vector<AdOnScreen>& out) const {}
    virtual bool full_screen() const { return false; }

protected:
    // Called when the load completes with an ad (after the loaded notification is queued).
    virtual void loaded() {}
    virtual void tick_showing(float dt) {}
    virtual AdNotifications& events() = 0;

    void start_load(const AdRequest& request, const std::string& ad_unit);
    void notify(const char* name, AdNotification& event, AdEvent e = {});
    void record(const std::string& what, const std::string& detail = {});
    bool test() const;
    // Drops the notifications not yet delivered (a destroyed ad sends nothing more).
    void silence();
    // A tap on the creative: the player leaves for the advertised page.
    void click_through();
    // Wraps a callback of this ad's views so that it runs only while the ad lives.
    std::function<void()> while_alive(std::function<void()> fn) const;

    DesktopAdNetwork* net_;
    std::string format_;
    std::string unit_;
    bool loading_ = false;
    bool loaded_ = false;
    bool show_when_loaded_ = false;
    bool destroyed_ = false;
    float load_left_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class DesktopBanner final : public BannerView, public DesktopAd {
public:
    DesktopBanner(DesktopAdNetwork& network, const std::string& ad_unit, BannerPlace place);
    ~DesktopBanner() override;
    void load_ad(const AdRequest& request) override;
    void show() override;
    void hide() override;
    void destroy() override;
    void report(std::vector<AdOnScreen>& out) const override;

private:
    void loaded() override;
    AdNotifications& events() override { return *this; }
    void update_view();
    void clicked();

    BannerPlace place_;
    bool hidden_ = false;
    Ref<GameObject> view_;
};

// An interstitial or a rewarded video: covers the screen while shown.
class DesktopFullScreenAd : public DesktopAd {
public:
    DesktopFullScreenAd(DesktopAdNetwork& network, std::string format, std::string ad_unit, bool video);
    ~DesktopFullScreenAd() override;
    bool full_screen() const override { return showing_; }
    void report(std::vector<AdOnScreen>& out) const override;

protected:
    void request_show();
    void loaded() override;
    void tick_showing(float dt) override;
    void close();
    void open();

    const bool video_;
    bool showing_ = false;
    bool rewarded_ = false;
    float shown_for_ = 0;
    FullScreenView view_;
};

class DesktopInterstitial final : public InterstitialAd, public DesktopFullScreenAd {
public:
    DesktopInterstitial(DesktopAdNetwork& network, const std::string& ad_unit);
    void load_ad(const AdRequest& request) override;
    bool is_loaded() const override { return loaded_ && !destroyed_; }
    void show() override;
    void destroy() override;

private:
    AdNotifications& events() override { return *this; }
};

class DesktopRewardedVideo final : public RewardBasedVideoAd, public DesktopFullScreenAd {
public:
    explicit DesktopRewardedVideo(DesktopAdNetwork& network);
    void load_ad(const AdRequest& request, const std::string& ad_unit_id) override;
    bool is_loaded() const override { return loaded_; }
    void show() override;

private:
    friend class DesktopFullScreenAd;
    AdNotifications& events() override { return *this; }
};

}  // namespace sky::platform
