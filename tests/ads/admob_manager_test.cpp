// The ad service manager over the desktop ad network: which ad units and extras each request
// carries, the banner forms, the rewarded-video road and the single instance.
#include <gtest/gtest.h>

#include "engine/services/url_opener.h"
#include "platform/ads/house_ads.h"
#include "tests/ads/ads_fixture.h"

namespace sky::test {
namespace {

using platform::AdPosition;
using platform::AdSize;
using ads::BannerAdSizes;

using AdmobManagerTest = AdsFixture;

// Made into std::string so that the expected lines below can be joined with +.
const std::string test_banner(test_ids::Banner), test_interstitial(test_ids::Interstitial),
    test_video(test_ids::RewardedVideo);

// The custom banner, the one given as two Vec2, keeps the configured unit even with test ads on,
// so it is the last expected line and the only one with kBannerId. Both words ask for the one test
// video unit.
TEST_F(AdmobManagerTest, TestIdsReplaceTheConfiguredOnesExceptForTheCustomBanner) {
    AdmobManager& m = started_manager(true);
    EXPECT_EQ(net.app_id(), test_ids::App);
    m.RequestBanner();
    m.RequestBanner(AdSize::Leaderboard(), AdPosition::Top, false);
    m.RequestInterstitial(false);
    m.RequestRewardedVideo("Vehicle");
    m.RequestRewardedVideo("Fuel");
    m.RequestBanner(Vec2(320, 50), Vec2(0, 0));
    EXPECT_EQ(requests(), (std::vector<std::string>{
                              "banner " + test_banner + " npa=0", "banner " + test_banner + " npa=0",
                              "interstitial " + test_interstitial + " npa=0", "rewarded " + test_video + " npa=0",
                              "rewarded " + test_video + " npa=0", "banner " + kBannerId + " npa=0"}));
}

// The counterpart with test ads off: the same fixture ids now reach the network unchanged, the app
// id among them.
TEST_F(AdmobManagerTest, ConfiguredIdsWithoutTestAds) {
    AdmobManager& m = started_manager(false);
    EXPECT_EQ(net.app_id(), kAppId);
    m.RequestBanner();
    m.RequestInterstitial(false);
    EXPECT_EQ(requests(), (std::vector<std::string>{"banner " + kBannerId + " npa=0",
                                                    "interstitial " + kInterstitialId + " npa=0"}));
}

// Fractions are cut towards zero, not rounded down: -0.9 becomes 0 and -3.7 becomes -3, where
// rounding down would give -1 and -4. The negative values are there to tell the two apart.
TEST_F(AdmobManagerTest, CustomBannerSizeAndPositionAreTruncated) {
    AdmobManager& m = started_manager();
    m.RequestBanner(Vec2(320.9f, 50.7f), Vec2(10.5f, 0.2f));
    m.RequestBanner(Vec2(-0.9f, 99.99f), Vec2(-3.7f, 7.9f));
    EXPECT_EQ(entries("create"), (std::vector<std::string>{"banner 320x50 at (10, 0)", "banner 0x99 at (-3, 7)"}));
    // The first banner is asked for again because the zero-width one has replaced it, and only the
    // latest request can be on the screen.
    m.RequestBanner(Vec2(320.9f, 50.7f), Vec2(10.5f, 0.2f));
    // 1.2 seconds are 72 frames of 1/60 s, enough for the network's load of 1 second to finish.
    seconds(1.2);
    const AdOnScreen* b = on_screen("banner");
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->x, 10, 0.01);
    EXPECT_NEAR(b->y, 0, 0.01);
    EXPECT_NEAR(b->width, 320, 0.01);
    EXPECT_NEAR(b->height, 50, 0.01);
}

// The store holds 1 while the manager starts and 0 before the first request, so an npa read at
// request time would show up as npa=0.
TEST_F(AdmobManagerTest, NpaIsReadOnceWhenTheManagerStarts) {
    engine.store().set_int("npa", 1);
    AdmobManager& m = started_manager();
    engine.store().set_int("npa", 0);  // a later answer waits for the next start
    m.RequestBanner();
    m.RequestInterstitial(false);
    m.RequestRewardedVideo("Fuel");
    for (const auto& r : requests()) EXPECT_TRUE(r.ends_with(" npa=1")) << r;
    // The loop above would also pass on an empty list, so the count shows that the three requests
    // were made.
    EXPECT_EQ(requests().size(), 3u);
}

// The words are requested in order with no frames between them; last_unit is the ad unit expected
// after the last word, empty when none was picked.
struct WordCase {
    std::vector<std::string> words;
    bool test_ads;
    std::string last_unit;
};

class RewardedWords : public AdsFixture, public ::testing::WithParamInterface<WordCase> {};

// Checks the unit twice, in the manager's own adUnitId and in the request the network received,
// and that a word which picks no unit still sends its request.
TEST_P(RewardedWords, PickTheAdUnit) {
    AdmobManager& m = started_manager(GetParam().test_ads);
    for (const auto& w : GetParam().words) m.RequestRewardedVideo(w);
    EXPECT_EQ(m.adUnitId, GetParam().last_unit);
    ASSERT_EQ(requests().size(), GetParam().words.size());
    EXPECT_EQ(requests().back(), "rewarded " + GetParam().last_unit + " npa=0");
}

// A word without a unit leaves the former one in place: Fuel and then Coins asks for the Fuel unit
// again, while Coins alone has nothing to keep and asks with an empty unit. With test ads on,
// Coins gets the test unit like the other words.
INSTANTIATE_TEST_SUITE_P(Words, RewardedWords,
                         ::testing::Values(WordCase{{"Vehicle"}, false, kVehicleId}, WordCase{{"Fuel"}, false, kFuelId},
                                           WordCase{{"Fuel", "Coins"}, false, kFuelId},
                                           WordCase{{"Vehicle", "vehicle"}, false, kVehicleId},
                                           WordCase{{"Coins"}, false, ""},
                                           WordCase{{"Coins"}, true, std::string(test_ids::RewardedVideo)}));

// The request with an empty unit is still sent; the failure comes back as a notification after the
// load time, which is why the test waits before reading the log.
TEST_F(AdmobManagerTest, NoUnitFailsTheLoadWithTheNetworksMessage) {
    AdmobManager& m = started_manager();
    m.RequestRewardedVideo("Coins");
    seconds(1.2);
    EXPECT_TRUE(log.contains("HandleRewardBasedVideoFailedToLoad event received with message: Missing ad unit ID"));
}

// Follows one manager through three calls of show: the first finds nothing and starts two loads,
// the second comes while they run, and the third finds a loaded video.
TEST_F(AdmobManagerTest, ShowWithNothingLoadedLoadsVehicleThenFuelAndShowsNothing) {
    AdmobManager& m = started_manager();
    m.ShowRewardBasedVideo();
    EXPECT_EQ(requests(), (std::vector<std::string>{"rewarded " + kVehicleId + " npa=0", "rewarded " + kFuelId + " npa=0"}));
    EXPECT_EQ(on_screen("rewarded"), nullptr);
    m.ShowRewardBasedVideo();  // still loading: no new load (it would start the wait again), nothing shown
    EXPECT_EQ(requests().size(), 2u);
    // Nothing was shown by the first two calls, and they leave no pending show behind: when the
    // load completes the screen stays empty until show is called again.
    seconds(1.2);
    EXPECT_EQ(on_screen("rewarded"), nullptr);
    EXPECT_EQ(log.count("HandleRewardBasedVideoLoaded event received"), 1u) << "the Fuel load replaced the Vehicle one";
    m.ShowRewardBasedVideo();
    step();
    EXPECT_NE(on_screen("rewarded"), nullptr);
    EXPECT_EQ(requests().size(), 2u);
}

TEST_F(AdmobManagerTest, RewardedVideoNotificationsArriveInTheSdksOrderWithTheirLogLines) {
    AdmobManager& m = started_manager();
    m.RequestRewardedVideo("Vehicle");
    seconds(1.2);
    m.ShowRewardBasedVideo();
    // 5.2 seconds are 312 frames, past the end of the 5 second video, so the reward has been sent
    // by the time the close button is pressed.
    seconds(5.2);
    ASSERT_TRUE(press_close());
    step();
    std::vector<std::string> lines;
    for (const auto& t : log.texts())
        if (t.starts_with("HandleRewardBasedVideo")) lines.push_back(t);
    EXPECT_EQ(lines, (std::vector<std::string>{"HandleRewardBasedVideoLoaded event received",
                                               "HandleRewardBasedVideoOpened event received",
                                               "HandleRewardBasedVideoStarted event received",
                                               "HandleRewardBasedVideoClosed event received"}));
    // The network sent five notifications, but the manager's log has four lines: AdForCar is not
    // set here, and the reward handler then writes none.
    EXPECT_EQ(entries("notification"),
              (std::vector<std::string>{"rewarded loaded", "rewarded opening", "rewarded started", "rewarded rewarded",
                                        "rewarded closed"}));
}

// The network sends a reward after each full video; whether the manager passes it on depends on
// the AdForCar value in the store. The test tries it absent, at 2 and at 1, then at 1 with no
// target.
TEST_F(AdmobManagerTest, RewardIsPaidOnlyWhenAdForCarIsOne) {
    RewardCounter target;
    // The static pointer refers to a local of this test, so it has to be cleared before the test
    // returns or later tests would reach a dead object.
    ads::VideoRewardTarget::current = &target;
    AdmobManager& m = started_manager();
    // One whole round: 72 frames to load, 312 to play to the end, then the close, so that the next
    // round starts with no video on the screen.
    auto watch_one = [&] {
        m.RequestRewardedVideo("Vehicle");
        seconds(1.2);
        m.ShowRewardBasedVideo();
        seconds(5.2);
        press_close();
    };
    watch_one();
    EXPECT_EQ(target.paid, 0) << "AdForCar absent";
    engine.store().set_int("AdForCar", 2);
    watch_one();
    EXPECT_EQ(target.paid, 0) << "AdForCar 2";
    engine.store().set_int("AdForCar", 1);
    watch_one();
    EXPECT_EQ(target.paid, 1);
    // AdForCar is still 1, so the manager gets as far as paying and finds no target; it logs that
    // instead of calling through a null pointer.
    ads::VideoRewardTarget::current = nullptr;
    watch_one();
    EXPECT_TRUE(log.contains("HandleRewardBasedVideoRewarded: no game controller to reward"));
}

// The show is handed to the network at once, before anything has loaded, and the network carries
// it out when the load completes. The manager is therefore not ready before the load, nor after
// it, since the showing has used the ad up.
TEST_F(AdmobManagerTest, InterstitialRequestedWithShowInstantlyShowsOnceLoaded) {
    AdmobManager& m = started_manager();
    m.RequestInterstitial(true);
    EXPECT_EQ(entries("show"), (std::vector<std::string>{"interstitial when the load completes"}));
    EXPECT_FALSE(m.IsInterstitialReady());
    seconds(1.2);
    ASSERT_NE(on_screen("interstitial"), nullptr);
    EXPECT_TRUE(log.contains("HandleInterstitialLoaded event received"));
    EXPECT_TRUE(log.contains("HandleInterstitialOpened event received"));
    EXPECT_FALSE(m.IsInterstitialReady()) << "shown once per load";
}

// No banner or interstitial object exists yet, so these calls must stop inside the manager. The
// network's log would gain an entry if one of them got through.
TEST_F(AdmobManagerTest, InterstitialAndBannerCallsBeforeAnyRequestDoNothing) {
    AdmobManager& m = started_manager();
    EXPECT_FALSE(m.IsInterstitialReady());
    m.ShowInterstitial();
    m.ShowBannerAd();
    m.HideBannerAd();
    m.DestroyBannerAd();
    EXPECT_EQ(net.log().size(), 1u) << "only the initialisation reached the network";
}

// Both requests are made before a frame passes, so the first banner is destroyed while it is still
// loading. The second is asked for hidden, and the end of its load must not bring it onto the
// screen.
TEST_F(AdmobManagerTest, EachBannerRequestReplacesTheBannerAndAHiddenOneStaysHidden) {
    AdmobManager& m = started_manager();
    m.RequestBanner();
    auto first = m.bannerView;
    m.RequestBanner(AdSize::MediumRectangle(), AdPosition::Center, true);
    EXPECT_NE(m.bannerView, first);
    EXPECT_EQ(entries("destroy"), (std::vector<std::string>{"banner"}));
    seconds(1.2);
    EXPECT_EQ(on_screen("banner"), nullptr) << "hidden at once";
    EXPECT_EQ(log.count("HandleAdLoaded event received"), 1u) << "the replaced banner sends nothing";
    m.ShowBannerAd();
    step();
    const AdOnScreen* b = on_screen("banner");
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->width, 300, 0.01);
    // Centred on a screen 1280 wide, a 300 wide banner starts at (1280 - 300) / 2 = 490.
    EXPECT_NEAR(b->x, (1280 - 300) / 2.0, 0.01);
    // The manager keeps its reference after the destroy, so the later show does reach the network,
    // which refuses it and records that.
    m.DestroyBannerAd();
    m.ShowBannerAd();
    step();
    EXPECT_EQ(on_screen("banner"), nullptr);
    EXPECT_NE(m.bannerView, nullptr) << "the destroyed banner stays referred to until the next request";
    EXPECT_EQ(entries("refused"), (std::vector<std::string>{"banner show on a destroyed banner"}));
}

// Expected places are for a 1280x720 screen. A 320x50 banner at the bottom has x = (1280 - 320) /
// 2 = 480 and y = 720 - 50 = 670; a 468 wide one at the top right has x = 1280 - 468 = 812. The
// smart banner takes the full width.
TEST_F(AdmobManagerTest, BannerSizeSettings) {
    AdmobManager& m = started_manager();
    struct Case {
        BannerAdSizes size;
        AdPosition anchor;
        float x, y, w, h;
    };
    for (const Case& c : {Case{BannerAdSizes::StandardBanner_320x50, AdPosition::Bottom, 480, 670, 320, 50},
                          Case{BannerAdSizes::LargeBanner_320x100, AdPosition::TopLeft, 0, 0, 320, 100},
                          Case{BannerAdSizes::IABBanner_468x60, AdPosition::TopRight, 812, 0, 468, 60},
                          Case{BannerAdSizes::Leaderboard_728x90, AdPosition::BottomLeft, 0, 630, 728, 90},
                          Case{BannerAdSizes::SmartBanner, AdPosition::Top, 0, 0, 1280, 50}}) {
        m.bannerAdsize = c.size;
        m.bannerAdPosition = c.anchor;
        m.RequestBanner();
        seconds(1.2);
        const AdOnScreen* b = on_screen("banner");
        ASSERT_NE(b, nullptr) << static_cast<int>(c.size);
        EXPECT_NEAR(b->x, c.x, 0.01) << static_cast<int>(c.size);
        EXPECT_NEAR(b->y, c.y, 0.01) << static_cast<int>(c.size);
        EXPECT_NEAR(b->width, c.w, 0.01) << static_cast<int>(c.size);
        EXPECT_NEAR(b->height, c.h, 0.01) << static_cast<int>(c.size);
    }
    // A setting outside the table makes no banner, and the old one is gone.
    m.bannerAdsize = static_cast<BannerAdSizes>(9);
    // Counted beforehand because the five cases above have each left a request in the network's
    // log.
    const std::size_t before = requests().size();
    m.RequestBanner();
    step();
    EXPECT_EQ(m.bannerView, nullptr);
    EXPECT_EQ(requests().size(), before);
    EXPECT_EQ(on_screen("banner"), nullptr);
    // bannerView is null here, and both calls have to cope with that.
    m.ShowBannerAd();
    m.HideBannerAd();
}

// One tap must give the opened, left-application and closed notifications in that order, after the
// loaded one, and hand the house ad's link to the opener a single time.
TEST_F(AdmobManagerTest, ATapOnTheBannerLeavesForItsPage) {
    std::vector<std::string> opened;
    // Stands in for the system's opener, so no browser starts. It keeps the last argument, which
    // is the address, and returns true to report success.
    set_url_opener_for_tests([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    platform::HouseAds house;
    house.link = "https://example.com/skyhaul";
    net.use_house_ads(house);
    AdmobManager& m = started_manager();
    m.RequestBanner();
    seconds(1.2);
    engine.find("/AdNetwork/Banner")->get_component<Button>()->clicked.emit();
    step();
    // The opener holds a reference to the local list above, so it is taken out before that list
    // goes away.
    set_url_opener_for_tests({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/skyhaul"}));
    std::vector<std::string> lines;
    for (const auto& t : log.texts())
        if (t.starts_with("HandleAd")) lines.push_back(t);
    EXPECT_EQ(lines, (std::vector<std::string>{"HandleAdLoaded event received", "HandleAdOpened event received",
                                               "HandleAdLeftApplication event received",
                                               "HandleAdClosed event received"}));
}

// No request is made by the test itself; the one frame lets the manager start, and the start asks
// for the banner.
TEST_F(AdmobManagerTest, BannerAtStartOnlyWhenSet) {
    make_manager(false, true);
    step();
    EXPECT_EQ(requests(), (std::vector<std::string>{"banner " + kBannerId + " npa=0"}));
}

// The copy is made with test ads on while the first has them off. Had the copy initialised the
// network, the app id would now be the test one, so the app id check can tell them apart.
TEST_F(AdmobManagerTest, ASecondManagerDestroysItselfAndTheFirstKeepsItsBannerAndHandlers) {
    AdmobManager& first = started_manager();
    first.RequestBanner();
    GameObject& copy = make_manager(true).game_object();
    // The copy is destroyed during this frame, so the reference to its object must not be used
    // afterwards.
    step();
    EXPECT_EQ(AdmobManager::instance, &first);
    EXPECT_EQ(engine.find("/AdmobManager"), &first.game_object());
    EXPECT_EQ(engine.scene().roots().size(), 1u) << "the copy is gone (the ad canvas comes with the first ad)";
    (void)copy;
    seconds(1.2);
    EXPECT_NE(on_screen("banner"), nullptr);
    EXPECT_EQ(log.count("HandleAdLoaded event received"), 1u);
    EXPECT_EQ(net.app_id(), kAppId) << "the copy never initialised the SDK";
    first.RequestRewardedVideo("Vehicle");
    seconds(1.2);
    EXPECT_EQ(log.count("HandleRewardBasedVideoLoaded event received"), 1u) << "one set of video handlers";
}

TEST_F(AdmobManagerTest, TheManagerSurvivesASceneLoadWithItsBanner) {
    // The new scene brings a manager of its own, so the load has to keep the old one and drop the
    // newcomer.
    write_file(dir / "other.json", R"({"objects": [{"name": "AdmobManager", "components": [{"type": "AdmobManager"}]}]})");
    AdmobManager& m = started_manager();
    m.RequestBanner();
    seconds(1.2);
    ASSERT_TRUE(engine.load_scene_now(dir / "other.json"));
    step();
    EXPECT_EQ(AdmobManager::instance, &m);
    // Adds one for each root that has a manager; a count of 2 would mean that the scene's own
    // manager had stayed beside the surviving one.
    int managers = 0;
    for (const auto& r : engine.scene().roots()) managers += r->get_component<AdmobManager>() != nullptr;
    EXPECT_EQ(managers, 1);
    EXPECT_NE(on_screen("banner"), nullptr);
}

}  // namespace
}  // namespace sky::test
