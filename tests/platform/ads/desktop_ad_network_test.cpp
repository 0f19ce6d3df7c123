// The desktop ad network on its own: fill, failure and latency; the full-screen ads' timers,
// pause and input; notifications in the SDK's order, on the main thread's frame.
#include <gtest/gtest.h>

#include "engine/services/url_opener.h"
#include "platform/ads/house_ads.h"
#include "tests/ads/ads_fixture.h"

namespace sky::test {
namespace {

using platform::AdEvent;
using platform::AdRequest;
using platform::DesktopAdSettings;

// Keeps the video's notifications as one ordered list, so a test can compare the whole sequence
// and notice a missing, doubled or misplaced one.
class DesktopNetwork : public AdsFixture {
protected:
    // Records every notification of the video as its name.
    std::vector<std::string> heard;
    platform::RewardBasedVideoAd& video() {
        auto& v = net.reward_based_video();
        // The network hands out the same video object each time, so subscribing on every call
        // would record each notification more than once.
        if (!subscribed) {
            subscribed = true;
            v.on_ad_loaded.subscribe([this](const AdEvent&) { heard.push_back("loaded"); });
            v.on_ad_failed_to_load.subscribe([this](const AdEvent& e) { heard.push_back("failed: " + e.message); });
            v.on_ad_opening.subscribe([this](const AdEvent&) { heard.push_back("opening"); });
            v.on_ad_started.subscribe([this](const AdEvent&) { heard.push_back("started"); });
            v.on_ad_rewarded.subscribe([this](const AdEvent&) { heard.push_back("rewarded"); });
            v.on_ad_closed.subscribe([this](const AdEvent&) { heard.push_back("closed"); });
        }
        return v;
    }
    void load_video() {
        video().load_ad(AdRequest{}, std::string(test_ids::RewardedVideo));
        // Just past the default latency of about a second, so the video is ready when this
        // returns.
        seconds(1.1);
    }
    bool subscribed = false;
};

TEST_F(DesktopNetwork, ModesSetFillAndLatency) {
    struct Case {
        const char* mode;
        double wait;
        std::vector<std::string> heard;
    };
    // The waits bracket each latency: with "fill" nothing is heard at 0.9 s and the load at 1.1 s,
    // with "slow" the same at 9.9 s and 10.1 s.
    for (const Case& c : {Case{"fill", 0.9, {}}, Case{"fill", 1.1, {"loaded"}}, Case{"nofill", 1.1, {"failed: No fill"}},
                          Case{"slow", 9.9, {}}, Case{"slow", 10.1, {"loaded"}}}) {
        ASSERT_TRUE(DesktopAdSettings::for_mode(c.mode, net.settings));
        heard.clear();
        video().load_ad(AdRequest{}, "unit/x");
        seconds(c.wait);
        EXPECT_EQ(heard, c.heard) << c.mode << " after " << c.wait;
        // Longer than the slowest latency. The load still pending in the 0.9 s case arrives during
        // this wait and is wiped by the clear at the top of the next round.
        seconds(10.5);  // let any load finish before the next case
    }
    DesktopAdSettings untouched;
    untouched.latency = 3;
    // Mode names are case-sensitive. An unknown one returns false and leaves the settings alone,
    // which the unusual latency of 3 makes visible.
    EXPECT_FALSE(DesktopAdSettings::for_mode("Fill", untouched));
    EXPECT_EQ(untouched.latency, 3);
}

TEST_F(DesktopNetwork, AVideoWatchedToTheEndPaysThenClosesAndGivesBackTheTimeScale) {
    load_video();
    // A value other than 1, so that giving back the earlier scale can be told from resetting it to
    // normal.
    engine.time().set_time_scale(0.5f);
    video().show();
    EXPECT_TRUE(heard.back() == "loaded") << "notifications wait for the main thread's next input phase";
    step();
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "opening", "started"}));
    EXPECT_EQ(engine.time().time_scale(), 0.0f) << "the game is paused under the ad";
    EXPECT_FALSE(video().is_loaded()) << "a load is shown once";
    const AdOnScreen* v = on_screen("rewarded");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->test);
    EXPECT_TRUE(v->close_offered);
    EXPECT_NEAR(v->width, 1280, 0.01);
    // The reward falls between 4.9 s and 5.1 s of real time. A clock driven by the game's time
    // would stand at zero here, because the scale is 0 under the ad.
    seconds(4.9);  // game time stands still, the ad's own clock does not
    EXPECT_EQ(heard.size(), 3u);
    seconds(0.2);
    EXPECT_EQ(heard.back(), "rewarded");
    // The reward has already been sent while the ad was still up; closing adds just the last
    // notification.
    ASSERT_TRUE(press_close());
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "opening", "started", "rewarded", "closed"}));
    EXPECT_EQ(engine.time().time_scale(), 0.5f);
    EXPECT_EQ(on_screen("rewarded"), nullptr);
}

TEST_F(DesktopNetwork, AVideoClosedEarlyPaysNothingAndAPauseThatWasUpStays) {
    load_video();
    // The scale found at show time is put back, and here that is 0. Setting it to 1 on close would
    // start the game behind the pause screen.
    engine.time().set_time_scale(0);  // a pause screen was up
    video().show();
    seconds(2);
    ASSERT_TRUE(press_close());
    step();
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "opening", "started", "closed"}));
    EXPECT_EQ(engine.time().time_scale(), 0.0f);
    EXPECT_EQ(entries("close"), (std::vector<std::string>{"rewarded closed early"}));
}

TEST_F(DesktopNetwork, KeysDoNotReachTheGameWhileAFullScreenAdIsUp) {
    load_video();
    video().show();
    step();
    engine.keyboard().press("Escape");
    engine.keyboard().press("W");
    step();
    EXPECT_FALSE(engine.keyboard().held("W"));
    press_close();
    // Pressed again after the ad has gone, so the check does not rest on what became of the press
    // made under it.
    engine.keyboard().press("W");
    step();
    EXPECT_TRUE(engine.keyboard().held("W"));
}

TEST_F(DesktopNetwork, InterstitialOffersItsCloseButtonAfterTheDelay) {
    auto ad = net.create_interstitial("unit/i");
    std::vector<std::string> got;
    ad->on_ad_opening.subscribe([&](const AdEvent&) { got.push_back("opening"); });
    ad->on_ad_closed.subscribe([&](const AdEvent&) { got.push_back("closed"); });
    ad->on_ad_leaving_application.subscribe([&](const AdEvent&) { got.push_back("left"); });
    platform::HouseAds house;
    house.link = "https://example.com/skyhaul";
    net.use_house_ads(house);
    std::vector<std::string> opened;
    // The replacement records the address instead of starting a browser. It refers to a local
    // vector, so it has to be taken out again before the test ends.
    set_url_opener_for_tests([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    ad->load_ad(AdRequest{});
    ad->show();  // before the load has finished: shown once it has
    // The load takes about a second, so the ad has been up for roughly 0.2 s here, too short for
    // the close button. Two seconds later the button is offered.
    seconds(1.2);
    const AdOnScreen* s = on_screen("interstitial");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->test) << "the game's own unit gets an unmarked house ad";
    EXPECT_FALSE(s->close_offered);
    EXPECT_FALSE(press_close());
    engine.find("/AdNetwork/AdInterstitial/Creative")->get_component<Button>()->clicked.emit();
    seconds(2);
    set_url_opener_for_tests({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/skyhaul"})) << "a tap leaves for the page";
    EXPECT_TRUE(on_screen("interstitial")->close_offered);
    ASSERT_TRUE(press_close());
    step();
    // The tap reports leaving but does not close the ad; that takes the close button.
    EXPECT_EQ(got, (std::vector<std::string>{"opening", "left", "closed"}));
    // The one load was used up by the first show, so this one is refused and logged.
    ad->show();
    EXPECT_EQ(entries("refused").back(), "interstitial show with nothing loaded");
}

TEST_F(DesktopNetwork, InTestModeEveryAdIsATestAd) {
    // The unit here is not a test unit and would otherwise get an unmarked ad; the setting
    // outweighs the unit's name.
    net.settings.test_mode = true;
    auto banner = net.create_banner("unit/b", platform::AdSize::Banner(), platform::AdPosition::Bottom);
    banner->load_ad(AdRequest{});
    seconds(1.1);
    ASSERT_NE(on_screen("banner"), nullptr);
    EXPECT_TRUE(on_screen("banner")->test);
    EXPECT_NE(engine.find("/AdNetwork/Banner/TestAd"), nullptr) << "labelled \"Test ad\"";
}

TEST_F(DesktopNetwork, OneFullScreenAdAtATime) {
    load_video();
    auto ad = net.create_interstitial("unit/i");
    ad->load_ad(AdRequest{});
    seconds(1.1);
    video().show();
    // Both shows come before any frame runs, so the second is turned down although the first ad
    // has not yet sent its opening notification.
    ad->show();
    step();
    EXPECT_EQ(net.on_screen().size(), 1u);
    EXPECT_EQ(entries("refused").back(), "interstitial show while another ad covers the screen");
}

TEST_F(DesktopNetwork, ADestroyedAdSendsNothingAndItsViewGoes) {
    auto banner = net.create_banner("unit/b", platform::AdSize::Banner(), platform::AdPosition::Top);
    int heard_loaded = 0;
    banner->on_ad_loaded.subscribe([&](const AdEvent&) { ++heard_loaded; });
    banner->load_ad(AdRequest{});
    seconds(1.1);
    EXPECT_EQ(heard_loaded, 1);
    banner->load_ad(AdRequest{});
    // The second load is still under way at this point. Waiting past its latency shows that its
    // result is dropped and the count stays at 1.
    banner->destroy();
    seconds(1.2);
    EXPECT_EQ(heard_loaded, 1);
    EXPECT_EQ(on_screen("banner"), nullptr);
    banner->load_ad(AdRequest{});
    EXPECT_EQ(entries("refused").back(), "banner load on a destroyed ad");
    // An ad object the game lets go of takes its view with it.
    auto ad = net.create_interstitial("unit/i");
    ad->load_ad(AdRequest{});
    ad->show();
    seconds(1.2);
    ASSERT_TRUE(net.full_screen_up());
    // Releasing the object stands in for closing: the view goes and the time scale returns to 1
    // without the close button being pressed.
    ad.reset();
    step();
    EXPECT_FALSE(net.full_screen_up());
    EXPECT_EQ(engine.time().time_scale(), 1.0f);
}

TEST(HouseAds, BrokenOrMissingCatalogueGivesPlainAds) {
    TempDir dir;
    EXPECT_TRUE(platform::HouseAds::load(dir.path()).banners.empty());
    // Valid JSON with a width of the wrong type, so it is reading the values that fails, not the
    // parsing. The result is an empty catalogue and a log line, not an exception.
    write_file(dir / "ads" / "house_ads.json", "{\"banners\": [{\"width\": \"wide\"}]}");
    LogCapture log;
    EXPECT_TRUE(platform::HouseAds::load(dir.path()).banners.empty());
    EXPECT_TRUE(log.contains_part("house_ads.json: house ads not read"));
    write_file(dir / "ads" / "house_ads.json",
               R"({"banners": [{"width": 320, "height": 50, "image": "a.png"}, {"width": 300, "height": 250, "image": "b.png"}]})");
    auto ads = platform::HouseAds::load(dir.path());
    // The banner has to fit the space both ways. In 728 by 90 the 300 by 250 one is too tall,
    // which leaves a.png; in 300 by 300 the 320 wide one is too wide, which leaves b.png.
    EXPECT_EQ(ads.banner_for(728, 90)->image, "a.png");
    EXPECT_EQ(ads.banner_for(300, 300)->image, "b.png");
}

}  // namespace
}  // namespace sky::test
