// The rules of progress over the store: a win's pay and next start, what a video pays, what
// unlocks a helicopter, a win's best time. Values a hand-edited store may hold are included.
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/store.h"
#include "hub/progress_rules.h"
#include "hub/stored_keys.h"

namespace sky::test {
namespace {

using Values = std::vector<std::pair<std::string, int>>;

TEST(ProgressRules, CashAndVideosReadWithTheirDefaultsNeverBelowZero) {
    // The temporary store lives until the end of the whole statement, long enough for the call to
    // read it.
    EXPECT_EQ(hub::cash(*Store::in_memory()), 100);
    EXPECT_EQ(hub::videos_watched(*Store::in_memory()), 0);
    EXPECT_EQ(hub::cash(*Store::in_memory({{"Cash", 2300}})), 2300);
    // A negative amount reads as 0, not as the fresh store's 100.
    EXPECT_EQ(hub::cash(*Store::in_memory({{"Cash", -50}})), 0);
    EXPECT_EQ(hub::videos_watched(*Store::in_memory({{"VideosWatched", -3}})), 0);
}

TEST(ProgressRules, AWinPaysAndMovesTheNextStartOn) {
    struct Case {
        const char* what;
        Values stored;
        int mission;
        int cash_after, next_start;
    };
    // Missions count from 0, so 14 is the fifteenth. A first win gives 700: the fresh 100 plus
    // 600. With 40 stored, winning mission 3 leads to 0 rather than 4, so the stored start matters
    // as well as the mission won.
    const Case cases[] = {
        {"a first win", {}, 0, 700, 1},
        {"a middle mission", {{"Cash", 1000}, {"LastMissionplayed", 6}}, 6, 1600, 7},
        {"the last mission starts over", {{"LastMissionplayed", 14}}, 14, 700, 0},
        {"a stored start past the last", {{"LastMissionplayed", 40}}, 3, 700, 0},
        {"cash below zero counts as none", {{"Cash", -900}}, 2, 600, 3},
        {"cash stops at the largest value", {{"Cash", INT_MAX - 100}}, 1, INT_MAX, 2},
    };
    for (const Case& c : cases) {
        auto store = Store::in_memory(c.stored);
        // The result is the pay itself, still 600 in the last case, where only 100 fits below
        // INT_MAX.
        EXPECT_EQ(hub::award_success(*store, c.mission), 600) << c.what;
        EXPECT_EQ(store->get_int(hub::keys::Cash, 0), c.cash_after) << c.what;
        // Read straight from the store with a fallback of -1, so a start that was never written
        // can't pass for mission 0.
        EXPECT_EQ(store->get_int(hub::keys::LastMissionplayed, -1), c.next_start) << c.what;
    }
}

TEST(ProgressRules, VideosPayACountAndTheBonusPaysCash) {
    auto store = Store::in_memory({{"VideosWatched", 9}});
    hub::award_video(*store);
    EXPECT_EQ(hub::videos_watched(*store), 10);
    EXPECT_EQ(hub::award_cash_bonus(*store), 600);
    // Unlike award_success, the result is the cash held afterwards, which stops at INT_MAX.
    EXPECT_EQ(hub::award_cash_bonus(*Store::in_memory({{"Cash", INT_MAX}})), INT_MAX);
}

TEST(ProgressRules, AHelicopterUnlocksAtItsCashOrItsVideos) {
    struct Case {
        int page, cash, videos;
        bool unlocked;
    };
    // Page 1 needs 1500 cash or 10 videos, page 3 needs 4500 or 30. One short of both stays
    // locked, and either one alone is enough. Pages 0 and -1 are open with nothing.
    const Case cases[] = {
        {0, 0, 0, true},       {1, 1499, 9, false},  {1, 1500, 0, true},   {1, 0, 10, true},
        {3, 4499, 29, false},  {3, 4500, 0, true},   {3, 100, 30, true},   {-1, 0, 0, true},
    };
    for (const Case& c : cases) {
        auto store = Store::in_memory({{"Cash", c.cash}, {"VideosWatched", c.videos}});
        EXPECT_EQ(hub::helicopter_unlocked(*store, c.page), c.unlocked)
            << "page " << c.page << ", cash " << c.cash << ", videos " << c.videos;
    }
    EXPECT_EQ(hub::unlock_cash(3), 4500);
    EXPECT_EQ(hub::unlock_videos(3), 30);
    // The LL makes the expected product 64-bit; as an int it would overflow.
    EXPECT_EQ(hub::unlock_cash(INT_MAX), 1500LL * INT_MAX) << "no overflow for any page a binding passes";
}

TEST(ProgressRules, AWinKeepsTheBestTime) {
    auto store = Store::in_memory();
    EXPECT_FALSE(hub::mission_done(*store, 4));
    // note_win returns the best from before this win, 0 for none, so the new best has to be read
    // with best_time.
    EXPECT_EQ(hub::note_win(*store, 4, 95), 0) << "no best before the first win";
    EXPECT_EQ(hub::note_win(*store, 4, 120), 95) << "a slower win keeps the best";
    EXPECT_EQ(hub::best_time(*store, 4), 95);
    EXPECT_EQ(hub::note_win(*store, 4, 80), 95);
    EXPECT_EQ(hub::best_time(*store, 4), 80);
    EXPECT_TRUE(hub::mission_done(*store, 4));
    EXPECT_EQ(store->get_int("MissionBest_5", 0), 80) << "keys carry the number the player sees";
    // The neighbouring mission stays undone, which an index off by one in the key would break.
    EXPECT_FALSE(hub::mission_done(*store, 3));
    EXPECT_EQ(hub::note_win(*Store::in_memory({{"MissionBest_1", -7}}), 0, 30), -7) << "a bad stored best is beaten";
    // A named store this time, because the best has to be read back after the win. A plain minimum
    // would keep -7; 30 has to replace it.
    auto edited = Store::in_memory({{"MissionBest_1", -7}});
    hub::note_win(*edited, 0, 30);
    EXPECT_EQ(hub::best_time(*edited, 0), 30);
}

}  // namespace
}  // namespace sky::test
