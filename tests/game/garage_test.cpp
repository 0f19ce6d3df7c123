// The garage: unlock thresholds on lifetime cash or videos, the page texts and bars, paging both
// ways, selection, and the display-model rotor spin.
#include <algorithm>
#include <climits>

#include <gtest/gtest.h>

#include "game/dummy_helicopter_rotator.h"
#include "hub/stored_keys.h"
#include "tests/game/game_fixture.h"

namespace sky::test {
namespace {

namespace keys = hub::keys;

class Garage : public GameFixture {
protected:
    // Sets the browsed page directly, so a test reaches page 3 without turning pages and without
    // the clicks that come with it.
    void open_page(int page) {
        ch->PlayerToSelect = page;
        ch->GoToGarage();
    }
    // The full line, available as soon as a page opens; the Text beside it only catches up as the
    // line types out.
    const std::string& price() { return ch->PriceTxt->game_object().get_component<platform::AnimatedText>()->text(); }
};

// The cases fit a rule of 1500 $ or 10 videos per page number, either one being enough. On page 1,
// 1499 $ with 9 videos misses both, while 1500 $ alone or 10 videos alone opens it.
TEST_F(Garage, LockFollowsEitherThreshold) {
    begin();
    struct Case {
        int cash, videos, page;
        bool locked;
    };
    const Case cases[] = {
        {100, 0, 0, false},  {100, 0, 1, true},   {1499, 9, 1, true},   {1500, 0, 1, false},
        {100, 10, 1, false}, {2999, 19, 2, true}, {3000, 0, 2, false},  {0, 20, 2, false},
        {4500, 0, 3, false}, {4499, 29, 3, true}, {100000, 0, 3, false},
        // Stored by hand: below 0 counts as none (page 0 stays free), the top of the type unlocks all.
        {-5, 0, 0, false},   {0, -7, 0, false},   {-1000000, 0, 1, true}, {INT_MIN, INT_MIN, 0, false},
        {INT_MAX, 0, 3, false}, {0, INT_MAX, 3, false},
    };
    // All cases share one running scene, and the store changes after begin(), so opening the
    // garage has to read cash and videos afresh each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cash " << c.cash << " videos " << c.videos << " page " << c.page);
        engine.store().set_int(keys::Cash, c.cash);
        engine.store().set_int(keys::VideosWatched, c.videos);
        open_page(c.page);
        EXPECT_EQ(on("Lock"), c.locked);
        EXPECT_EQ(on("SelectPlayerBtn"), !c.locked);
        EXPECT_TRUE(on("GarageObj"));
        EXPECT_TRUE(on("VehicleSelectionPanel"));
        // Negative cash is shown as none: -5 in the store reads "0 $".
        EXPECT_EQ(ch->TotalCashIncarSelection->text, std::to_string(std::max(c.cash, 0)) + " $");
    }
}

TEST_F(Garage, PagesShowStatsPriceAndVideoProgress) {
    engine.store().set_int(keys::VideosWatched, 4);
    begin();
    open_page(0);
    EXPECT_EQ(ch->TotalCashIncarSelection->text, ch->TotalCash->text);
    // The test stores no cash itself, so this is the amount a new store leads to.
    EXPECT_EQ(ch->TotalCashIncarSelection->text, "100 $");
    EXPECT_EQ(price(), "hit select button");
    EXPECT_EQ(ch->SpeedStat->text, "60");
    EXPECT_EQ(ch->EngineStat->text, "7500");
    // The speed bar is full at 200: 60 / 200 = 0.3 here and 75 / 200 = 0.375 on the next page. The
    // engine bar is full at 22000.
    EXPECT_FLOAT_EQ(ch->SpeedStatImg->fill_amount(), 0.3f);
    EXPECT_FLOAT_EQ(ch->EngineStatImg->fill_amount(), 7500.0f / 22000.0f);
    EXPECT_FALSE(on("MainMenuPanel"));

    ch->Next();
    EXPECT_EQ(ch->PlayerToSelect, 1);
    EXPECT_EQ(ch->SpeedStat->text, "75");
    EXPECT_EQ(ch->EngineStat->text, "9000");
    EXPECT_FLOAT_EQ(ch->SpeedStatImg->fill_amount(), 0.375f);
    EXPECT_EQ(price(), "Get 1500 $ to unlock");
    EXPECT_EQ(ch->VideosToWatch->text, "Watch 10 videos to unlock");
    EXPECT_EQ(ch->VideosWatched->text, "4/10");
    // The 4 stored videos count against each page's own target: 4 / 10 here, 4 / 20 on page 2.
    EXPECT_FLOAT_EQ(ch->VideosFillImg->fill_amount(), 0.4f);
    EXPECT_FLOAT_EQ(ch->ValueToMinus, 0.4f);

    ch->Next();
    EXPECT_EQ(price(), "Get 3000 $ to unlock");
    EXPECT_EQ(ch->VideosToWatch->text, "Watch 20 videos to unlock");
    EXPECT_EQ(ch->VideosWatched->text, "4/20");
    EXPECT_FLOAT_EQ(ch->VideosFillImg->fill_amount(), 0.2f);
    // The price line types itself out.
    auto* anim = ch->PriceTxt->game_object().get_component<platform::AnimatedText>();
    EXPECT_TRUE(anim->playing());
    // Two seconds for a line of 20 characters, so it has to type at least about ten a second.
    step(120);
    EXPECT_EQ(ch->PriceTxt->text, "Get 3000 $ to unlock");
}

TEST_F(Garage, PagingWrapsBothWaysAndShowsOneDisplayModel) {
    begin();
    open_page(0);
    // Collects the index of every visible model, so the comparisons fail both when none shows and
    // when an old one stays on beside the new.
    auto displayed = [&] {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i)
            if (ch->DummyHelicopters[i]->active_self()) out.push_back(i);
        return out;
    };
    EXPECT_EQ(displayed(), std::vector<int>{0});
    std::vector<int> pages;
    for (int i = 0; i < 5; ++i) {
        ch->Next();
        pages.push_back(ch->PlayerToSelect);
        EXPECT_EQ(displayed(), std::vector<int>{ch->PlayerToSelect});
    }
    // Next() goes from 3 on to 0. The Previous() calls then start at page 1 and go from 0 back to
    // 3.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 0, 1}));
    pages.clear();
    for (int i = 0; i < 3; ++i) {
        ch->Previous();
        pages.push_back(ch->PlayerToSelect);
        EXPECT_EQ(displayed(), std::vector<int>{ch->PlayerToSelect});
    }
    EXPECT_EQ(pages, (std::vector<int>{0, 3, 2}));
    // One click for opening the garage, five for Next() and three for Previous(); any other sound
    // since the start would break the count.
    EXPECT_EQ(sounds().size(), 1u + 5u + 3u) << "every page turn clicks";
}

TEST_F(Garage, SelectionIsStoredAndPlayOnALockedPageSaysSoInsteadOfFlyingIt) {
    // 1600 lies between the two thresholds: page 1 (1500 $) is open and page 2 (3000 $) is locked.
    engine.store().set_int(keys::Cash, 1600);
    begin();
    open_page(1);
    ch->SelectPlayer();
    // The fallback of -1 tells a selection that was never stored from a stored page 0.
    EXPECT_EQ(stored(keys::PlayerNo, -1), 1);
    EXPECT_EQ(price(), "Player selected. Hit play button");
    EXPECT_EQ(sounds().back(), "btn_click@0.70");
    EXPECT_EQ(stored(keys::Cash, 0), 1600) << "nothing is spent";

    ch->Next();  // page 2: locked at 1600
    ASSERT_TRUE(on("Lock"));
    ch->Play();
    EXPECT_FALSE(ch->Player) << "a locked page flies nothing, not the helicopter chosen before";
    EXPECT_TRUE(on("VehicleSelectionPanel"));
    // As long as fly() waits for a spawn, so the message is checked after the time a flight would
    // have needed.
    step(200);
    EXPECT_EQ(price(), "Locked: unlock it or pick another one");
    // Leaving the garage keeps the browsed page.
    ch->Home();
    ch->GoToGarage();
    // The stored selection is still 1 here, so the browsed page wins over it on return.
    EXPECT_EQ(ch->PlayerToSelect, 2);
    ch->Previous();  // back on the chosen, unlocked page
    ch->Play();
    ASSERT_TRUE(ch->Player);
    // No new SelectPlayer() was needed: Play() took the page on view. The name shows a copy of the
    // second template, which has index 1 like the page.
    EXPECT_EQ(ch->Player->name(), "Heli1(Clone)");
}

TEST_F(Garage, BackKeyReturnsToTheMenu) {
    begin();
    ch->GoToGarage();
    press_back();
    EXPECT_TRUE(on("MainMenuPanel"));
    EXPECT_FALSE(on("VehicleSelectionPanel"));
    EXPECT_FALSE(on("GarageObj"));
}

TEST_F(Garage, StoredSelectionBeyondTheGarageOpensPageZero) {
    engine.store().set_int(keys::PlayerNo, 12);
    begin();
    // Capturing starts after begin(), so the message has to come from GoToGarage() itself.
    LogCapture log;
    ch->GoToGarage();
    EXPECT_EQ(ch->PlayerToSelect, 0);
    EXPECT_TRUE(ch->DummyHelicopters[0]->active_self());
    EXPECT_EQ(price(), "hit select button");
    EXPECT_TRUE(log.contains_part("no helicopter 12 in the garage"));
}

// Needs no begin(): the rotator works on its own model, which is activated only after its rotors
// and step are set. Two frames at 12 degrees give 24, although the second lasts six times as long
// as the first; a turn scaled by time would go much further.
TEST_F(Garage, DisplayRotorsTurnAFixedStepEachFrame) {
    GameObject& model = engine.create_object("Display", nullptr, false);
    GameObject& main = engine.create_object("MainRotor", &model);
    GameObject& tail = engine.create_object("BackRotor", &model);
    auto& r = model.add_component<game::DummyHelicopterRotator>();
    r.MainRotor = &main;
    r.BackRotor = &tail;
    r.Y = 12;
    model.set_active(true);
    engine.frame(1.0 / 60);
    engine.frame(1.0 / 10);  // a long frame turns them no further
    EXPECT_NEAR(main.transform().local_euler_angles().y, 24, 1e-3);
    EXPECT_NEAR(tail.transform().local_euler_angles().y, 24, 1e-3);
}

}  // namespace
}  // namespace sky::test
