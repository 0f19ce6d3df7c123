// Rewarded videos for helicopters through the garage's video button, the live ad manager and the
// desktop ad network; the cash bonus.
#include <climits>
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

#include "ads/admob_manager.h"
#include "engine/ui/button.h"
#include "platform/ads/desktop_ad_network.h"
#include "tests/game/game_fixture.h"

namespace sky::test {
namespace {

class Rewards : public GameFixture {
protected:
    // Leaves the garage open on a locked helicopter with no video loaded, since the loads start
    // with the first press of the video button.
    Rewards() {
        // Created inactive so that both ad unit ids are set before the manager wakes; activating
        // it is the last step.
        GameObject& o = engine.create_object("AdmobManager", nullptr, false);
        manager = &o.add_component<ads::AdmobManager>();
        manager->ANDROID_RewardedId_Vehicle = "unit/vehicle";
        manager->ANDROID_RewardedId_Fuel = "unit/fuel";
        o.set_active(true);
        begin();
        ch->GoToGarage();
        ch->Next();  // helicopter 1: locked on a fresh store
    }
    platform::DesktopAdNetwork& net() { return *platform::desktop_ad_network(engine); }
    // Keeps only the request entries of the network's log, in log order, so back() is the latest
    // load and size() counts the loads since the start.
    std::vector<std::string> video_requests() {
        std::vector<std::string> out;
        for (const auto& e : net().log())
            if (e.what == "request") out.push_back(e.ad_unit);
        return out;
    }
    bool video_up() { return net().full_screen_up(); }
    // Needs a video on screen whose close button is in the scene, because the path is looked up
    // and used unchecked. The step afterwards lets the close take effect before the caller checks
    // anything.
    void close_video() {
        engine.find("/AdNetwork/AdRewardedVideo/AdClose")->get_component<Button>()->clicked.emit();
        step();
    }
    // One press that shows a loaded video, watched to the end and closed.
    void watch_paid_video() {
        // Needs a video that has already loaded, since only one step passes before the check. The
        // ASSERT leaves this helper alone, not the test that called it.
        ch->WatchVideoAdForFreeCar();
        step();
        ASSERT_TRUE(video_up());
        seconds(5.1);
        close_video();
        seconds(1.1);  // the next video loads meanwhile
    }
    ads::AdmobManager* manager;
};

TEST_F(Rewards, TheFirstPressSaysItIsLoadingPlaysTheVideoOnceLoadedAndTheCloseRedrawsThePage) {
    ASSERT_TRUE(on("Lock"));
    auto* button = ch->VideoButton->get_component<Button>();
    ch->WatchVideoAdForFreeCar();
    step();
    EXPECT_EQ(stored("AdForCar", 0), 1);
    EXPECT_FALSE(video_up()) << "nothing loaded yet: the loads start";
    // One press starts both loads, the vehicle unit first.
    EXPECT_EQ(video_requests(), (std::vector<std::string>{"unit/vehicle", "unit/fuel"}));
    EXPECT_TRUE(on("VideoStatus"));
    EXPECT_EQ(ch->VideoStatus->text, "Loading video\u2026");
    EXPECT_FALSE(button->interactable) << "held while the video loads";
    seconds(1.2);
    ASSERT_TRUE(video_up()) << "it plays as soon as it has loaded";
    EXPECT_FALSE(on("VideoStatus"));
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(time_scale(), 0.0f);
    // The video runs on although the time scale is 0, and 5.1 s is enough for it to count as
    // watched. The count is stored before the close; the page text follows only with the close.
    seconds(5.1);
    EXPECT_EQ(stored("VideosWatched", 0), 1);
    EXPECT_EQ(video_requests().back(), "unit/vehicle") << "the next video loads in the background";
    // Two loads from the first press and one after the video make three.
    EXPECT_EQ(video_requests().size(), 3u);
    close_video();
    EXPECT_EQ(time_scale(), 1.0f);
    EXPECT_EQ(ch->VideosWatched->text, "1/10") << "the page is redrawn as the video closes";
}

TEST_F(Rewards, TwoPressesWithNothingLoadedStartTheLoadsOnceAndCountNothing) {
    // Both presses fall before the step, so the second comes while the loads of the first are
    // still under way. Two requests, not four, must result.
    ch->WatchVideoAdForFreeCar();
    ch->WatchVideoAdForFreeCar();
    step();
    EXPECT_EQ(video_requests().size(), 2u) << "the second press waits for the loads of the first";
    EXPECT_FALSE(video_up());
    EXPECT_EQ(stored("VideosWatched", 0), 0);
}

TEST_F(Rewards, NoFillShowsNothingAndCountsNothing) {
    net().settings.fill = false;
    // Waiting 1.2 s after each press lets its loads fail before the next press, so each round is a
    // new try rather than a press during loading.
    for (int i = 0; i < 3; ++i) {
        ch->WatchVideoAdForFreeCar();
        seconds(1.2);
    }
    EXPECT_FALSE(video_up());
    EXPECT_EQ(stored("VideosWatched", 0), 0);
    EXPECT_TRUE(on("VideoStatus"));
    EXPECT_EQ(ch->VideoStatus->text, "No video right now. Try again later.") << "once both loads failed";
    EXPECT_TRUE(ch->VideoButton->get_component<Button>()->interactable) << "free for another try";
}

TEST_F(Rewards, TenPaidVideosUnlockHelicopterOneWhenItsPageIsRedrawn) {
    // The first video is played by hand because the helper expects one to be loaded already. With
    // the nine rounds of the loop that makes ten.
    ch->WatchVideoAdForFreeCar();
    seconds(1.2);  // the first one plays once loaded
    ASSERT_TRUE(video_up());
    seconds(5.1);
    close_video();
    seconds(1.1);
    for (int i = 1; i < 10; ++i) watch_paid_video();
    EXPECT_EQ(stored("VideosWatched", 0), 10);
    EXPECT_FALSE(on("Lock")) << "the tenth video's close redrew the page";
    // The count is shared by the helicopters, not kept for each: the same ten videos show as 10 of
    // 20 here.
    ch->Next();  // helicopter 2 needs 20
    EXPECT_TRUE(on("Lock"));
    EXPECT_EQ(ch->VideosWatched->text, "10/20");
}

TEST_F(Rewards, CashBonusAddsFiveHundredAndRewritesBothCashTexts) {
    ch->CashAfterVideoAd();
    EXPECT_EQ(stored("Cash", 0), 600) << "100 on a fresh store";
    EXPECT_EQ(ch->TotalCash->text, "600 $");
    EXPECT_EQ(ch->TotalCashIncarSelection->text, "600 $");
    // Written past the controller, so reaching 1500 proves that the bonus adds to the stored cash
    // and not to a remembered 600.
    engine.store().set_int("Cash", 1000);
    ch->CashAfterVideoAd();
    EXPECT_EQ(stored("Cash", 0), 1500);
    EXPECT_EQ(ch->TotalCash->text, "1500 $");
}

// Near the top of their type the progress figures stop there instead of wrapping negative (which
// re-locked every helicopter); a negative stored value counts as none.
TEST_F(Rewards, ProgressStopsAtTheTopOfItsTypeAndANegativeStoreCountsAsNone) {
    const std::function<void()> mission = [&] {
        // Set before each completion, so no mission row relies on what the row before it left in
        // this static flag.
        canvas_handler::mission_continue = true;
        ch->Mission_Completed_Fn();
    };
    const std::function<void()> bonus = [&] { ch->CashAfterVideoAd(); };
    const std::function<void()> video = [&] { ch->RewardForCar(); };
    struct Case {
        const char* what;
        // Refers to one of the three functions above, which outlive the table, so several rows can
        // share one.
        const std::function<void()>& act;
        const char* key;
        int stored, expected;
    };
    // The mission reward is 600 and the bonus 500. INT_MAX - 100 plus 600 would pass the top by
    // 500, and INT_MAX - 499 plus 500 by just one, so both stop at INT_MAX. Negative values start
    // from 0: -5 gives 600, INT_MIN gives 500, and -3 videos become 1.
    const Case cases[] = {
        {"mission reward", mission, "Cash", INT_MAX - 100, INT_MAX},
        {"mission reward at the top", mission, "Cash", INT_MAX, INT_MAX},
        {"mission reward on a negative cash", mission, "Cash", -5, 600},
        {"cash bonus", bonus, "Cash", INT_MAX - 499, INT_MAX},
        {"cash bonus on the lowest cash", bonus, "Cash", INT_MIN, 500},
        {"video", video, "VideosWatched", INT_MAX, INT_MAX},
        {"video on a negative count", video, "VideosWatched", -3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.store().set_int(c.key, c.stored);
        c.act();
        EXPECT_EQ(stored(c.key, 0), c.expected);
        // The video rows change no cash, so they have no cash text to compare.
        if (std::string_view(c.key) == "Cash") {
            EXPECT_EQ(ch->TotalCash->text, std::to_string(c.expected) + " $");
        }
    }
    engine.store().set_int("Cash", -40);
    // The last row left one video counted; zero leaves cash as the only thing that could open the
    // lock.
    engine.store().set_int("VideosWatched", 0);
    ch->PlayerToSelect = 1;
    ch->GoToGarage();
    EXPECT_EQ(ch->TotalCashIncarSelection->text, "0 $") << "a negative cash shows as none";
    EXPECT_TRUE(on("Lock")) << "and buys nothing";
}

}  // namespace
}  // namespace sky::test
