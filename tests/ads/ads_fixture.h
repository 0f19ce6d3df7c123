#pragma once
// An engine with the desktop ad network (1 s loads, 5 s videos, 2 s interstitial close delay) and
// helpers to make the ad manager and read what the network was asked and what it sent.
#include <string>
#include <vector>

#include "ads/admob_manager.h"
#include "ads/video_reward.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/store.h"
#include "engine/ui/button.h"
#include "platform/ads/desktop_ad_network.h"
#include "platform/ads/test_ad_ids.h"
#include "tests/support/engine_fixture.h"

namespace sky::test {

using ads::AdmobManager;
using platform::AdOnScreen;
using platform::DesktopAdNetwork;
namespace test_ids = platform::test_ad_ids;

inline const std::string kBannerId = "unit/banner", kInterstitialId = "unit/interstitial", kFuelId = "unit/fuel",
                         kVehicleId = "unit/vehicle", kAppId = "app/skyhaul";

// Counts the rewards the manager pays.
struct RewardCounter : ads::VideoRewardTarget {
    int paid = 0;
    void RewardForCar() override { ++paid; }
};

class AdsFixture : public EngineFixture {
protected:
    AdsFixture() : net(*platform::desktop_ad_network(engine)) {}

    // A manager with the test's ad units, created (awake) now and started by the next frame.
    AdmobManager& make_manager(bool test_ads = false, bool banner_at_start = false) {
        GameObject& o = engine.create_object("AdmobManager", nullptr, false);
        auto& m = o.add_component<AdmobManager>();
        m.ANDROID_AppId = kAppId;
        m.ANDROID_BannerId = kBannerId;
        m.ANDROID_InterstitialId = kInterstitialId;
        m.ANDROID_RewardedId_Fuel = kFuelId;
        m.ANDROID_RewardedId_Vehicle = kVehicleId;
        m.testAds = test_ads;
        m.loadBannerInStart = banner_at_start;
        o.set_active(true);
        return m;
    }
    AdmobManager& started_manager(bool test_ads = false) {
        AdmobManager& m = make_manager(test_ads);
        step();
        return m;
    }
    void seconds(double s) { step(static_cast<int>(s * 60 + 0.5)); }

    // "format unit npa" of every request, in order.
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        for (const auto& e : net.log())
            if (e.what == "request") {
                std::string npa = "-";
                for (const auto& [k, v] : e.extras) npa = k + "=" + v;
                out.push_back(e.format + " " + e.ad_unit + " " + npa);
            }
        return out;
    }
    // The log entries of one kind as "format detail", in order.
    std::vector<std::string> entries(const std::string& what) const {
        std::vector<std::string> out;
        for (const auto& e : net.log())
            if (e.what == what) out.push_back(e.format + (e.detail.empty() ? "" : " " + e.detail));
        return out;
    }
    const AdOnScreen* on_screen(const std::string& format) {
        shown = net.on_screen();
        for (const auto& s : shown)
            if (s.format == format) return &s;
        return nullptr;
    }
    // Presses the full-screen ad's close button as a pointer would.
    bool press_close() {
        GameObject* close = nullptr;
        for (const char* path : {"/AdNetwork/AdRewardedVideo/AdClose", "/AdNetwork/AdInterstitial/AdClose"})
            if (GameObject* o = engine.find(path); o && o->active_in_hierarchy()) close = o;
        if (!close) return false;
        close->get_component<Button>()->clicked.emit();
        step();
        return true;
    }
    int store(std::string_view key, int fallback = 0) { return engine.store().get_int(key, fallback); }

    DesktopAdNetwork& net;
    std::vector<AdOnScreen> shown;
    LogCapture log;
};

}  // namespace sky::test
