#pragma once
// Keys of everything the game remembers, in the persistent integer store. Read them at the point
// of use with the default written beside each call, never through a cached copy.
#include <algorithm>
#include <climits>
#include <string_view>

namespace sky::hub::keys {

inline constexpr std::string_view Cash = "Cash";                            // default 100
inline constexpr std::string_view PlayerNo = "PlayerNo";                    // default 0
inline constexpr std::string_view LastMissionplayed = "LastMissionplayed";  // default 0
inline constexpr std::string_view VideosWatched = "VideosWatched";          // default 0
inline constexpr std::string_view AdForCar = "AdForCar";                    // default 0
inline constexpr std::string_view AudioVolume = "AudioVolume";              // default 1
inline constexpr std::string_view GameWon = "Game Won";                     // default 0
inline constexpr std::string_view StopPopup = "Stop Popup";                 // default 0
inline constexpr std::string_view Npa = "npa";                              // default 0
inline constexpr std::string_view PolicyCheck = "PolicyCheck";              // default 0
// Followed by a banner group number in decimal.
inline constexpr std::string_view XprAdSlotPrefix = "XPR_ADSlot_";          // default 0

// Followed by the mission's number as the player sees it (1 to 15): won at least once (0 or 1),
// and the best time of a win in whole seconds (0: none).
inline constexpr std::string_view MissionDonePrefix = "MissionDone_";  // default 0
inline constexpr std::string_view MissionBestPrefix = "MissionBest_";  // default 0

// "Cash" and "VideosWatched" only grow: a value below 0 (a store edited by hand) counts as 0,
// and a sum stops at the largest 32-bit value instead of wrapping round to a negative one.
inline int progress_value(int stored) { return std::max(stored, 0); }
inline int progress_plus(int stored, int amount) {
    const long long sum = static_cast<long long>(progress_value(stored)) + amount;
    return static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
}

}  // namespace sky::hub::keys
