#pragma once
// The values an ad SDK trades in: banner sizes and anchors, requests with their extras, and the
// data its notifications carry. Sizes and positions are density-independent units (dp): on
// screen a unit is dpi / 160 pixels, and positions count from the top-left corner.
#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/field_traits.h"

namespace sky::platform {

// Where a banner sits on screen; the values are the SDK's own (top 0 ... centre 6).
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

}  // namespace sky::platform

namespace sky {
template <>
struct EnumNames<platform::AdPosition> {
    static std::vector<std::string> names() { return {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"}; }
};
}  // namespace sky

namespace sky::platform {

struct AdSize {
    int width = 320;
    int height = 50;
    // Full screen width; height 50.
    bool smart = false;

    static AdSize Banner() { return {320, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }
    static AdSize IABBanner() { return {468, 60}; }
    static AdSize Leaderboard() { return {728, 90}; }
    static AdSize SmartBanner() { return {0, 50, true}; }
};

// One ad request: targeting extras as key and value strings, in the order they were added.
struct AdRequest {
    std::vector<std::pair<std::string, std::string>> extras;
    AdRequest& add_extra(std::string key, std::string value) {
        extras.emplace_back(std::move(key), std::move(value));
        return *this;
    }
};

// What a notification carries: the ad object that sent it, the failure message of a failed load,
// and the reward of a rewarded video that paid out.
struct AdEvent {
    const void* sender = nullptr;
    std::string message;
    std::string reward_type;
    double reward_amount = 0;
};

}  // namespace sky::platform
