/*
 * Reads and writes the player's progress directly in the store; nothing is cached here, so a
 * change shows at the next read. Wins and videos raise the counters through progress_plus, and the
 * unlock test compares those same counters with a price per garage page.
 */
#include "hub/progress_rules.h"

#include <string>

#include "hub/mission_table.h"
#include "hub/stored_keys.h"

namespace sky::hub {
namespace {

// The per-mission keys carry the mission's number as the player sees it (1 to 15).
std::string key_of(std::string_view prefix, int mission) { return std::string(prefix) + std::to_string(mission + 1); }

}  // namespace

int cash(const Store& store) { return keys::progress_value(store.get_int(keys::Cash, starting_cash)); }

int videos_watched(const Store& store) { return keys::progress_value(store.get_int(keys::VideosWatched, 0)); }

int award_success(Store& store, int mission) {
    const bool last_mission = store.get_int(keys::LastMissionplayed, 0) >= mission_count - 1;
    store.set_int(keys::LastMissionplayed, last_mission ? 0 : mission + 1);
    // The default counts as real money: a first win with no stored cash writes 100 + 600 = 700.
    store.set_int(keys::Cash, keys::progress_plus(store.get_int(keys::Cash, starting_cash), mission_reward));
    return mission_reward;
}

void award_video(Store& store) {
    store.set_int(keys::VideosWatched, keys::progress_plus(store.get_int(keys::VideosWatched, 0), 1));
}

int award_cash_bonus(Store& store) {
    store.set_int(keys::Cash, keys::progress_plus(store.get_int(keys::Cash, starting_cash), video_cash_bonus));
    return cash(store);
}

long long unlock_cash(int page) { return 1500LL * page; }

long long unlock_videos(int page) { return 10LL * page; }

// Either counter is enough and nothing is spent. Page 1 needs 1500 cash or 10 videos, so from the
// starting 100 the third win opens it (1900).
bool helicopter_unlocked(const Store& store, int page) {
    return cash(store) >= unlock_cash(page) || videos_watched(store) >= unlock_videos(page);
}

int note_win(Store& store, int mission, int seconds) {
    const std::string best_key = key_of(keys::MissionBestPrefix, mission);
    // Read before the write below, so the caller gets the earlier time: with 90 stored, a win in
    // 83 stores 83 and returns 90.
    const int best = store.get_int(best_key, 0);
    store.set_int(key_of(keys::MissionDonePrefix, mission), 1);
    if (best <= 0 || seconds < best) store.set_int(best_key, seconds);
    return best;
}

bool mission_done(const Store& store, int mission) {
    return store.get_int(key_of(keys::MissionDonePrefix, mission), 0) != 0;
}

int best_time(const Store& store, int mission) { return store.get_int(key_of(keys::MissionBestPrefix, mission), 0); }

}  // namespace sky::hub
