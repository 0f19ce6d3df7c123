#pragma once
// The rules of progress as functions over the store: what a win pays and where the next flight
// starts, what a video pays, what unlocks a helicopter in the garage, and a win's best time.
// The screens only show what these return.
#include "engine/services/store.h"

namespace sky::hub {

inline constexpr int starting_cash = 100;  // "Cash" before anything was won
inline constexpr int mission_reward = 600;
inline constexpr int video_cash_bonus = 500;

// The one reader of "Cash" and of "VideosWatched", with their defaults (never below 0).
int cash(const Store& store);
int videos_watched(const Store& store);

// Mission `mission` (index 0 to 14) won: the next flight starts behind the next mission's marker
// (after the last, the first again) and the reward is paid. Returns the reward.
int award_success(Store& store, int mission);
// A helicopter video watched to the end.
void award_video(Store& store);
// The cash bonus of a video; returns the cash after it.
int award_cash_bonus(Store& store);

// Garage page `page` (0: the first helicopter, always free): the cash or the videos that unlock it.
long long unlock_cash(int page);
long long unlock_videos(int page);
bool helicopter_unlocked(const Store& store, int page);

// A win of mission `mission` that took `seconds`: marked done and its best time kept. Returns
// the best time before this win (0: none).
int note_win(Store& store, int mission, int seconds);
bool mission_done(const Store& store, int mission);
int best_time(const Store& store, int mission);  // whole seconds; 0: none

}  // namespace sky::hub
