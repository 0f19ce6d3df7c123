#pragma once
// The ad network's published test identifiers (Android): the network answers them with
// creatives labelled as test ads, so a build can be tried without serving real ones.
#include <string_view>

namespace sky::platform::test_ad_ids {

inline constexpr std::string_view App = "ca-app-pub-3940256099942544~3347511713";
inline constexpr std::string_view Banner = "ca-app-pub-3940256099942544/6300978111";
inline constexpr std::string_view Interstitial = "ca-app-pub-3940256099942544/1033173712";
inline constexpr std::string_view RewardedVideo = "ca-app-pub-3940256099942544/5224354917";

inline bool is_test_id(std::string_view id) { return id == App || id == Banner || id == Interstitial || id == RewardedVideo; }

}  // namespace sky::platform::test_ad_ids
