#pragma once
// The desktop network's creatives: house ads for the game's own helicopters, drawn by the content
// tools and listed in ads/house_ads.json under the assets. Without that file the ads still show,
// in plain colours.
#include <filesystem>
#include <string>
#include <vector>

namespace sky::platform {

struct HouseAds {
    struct Banner {
        int width = 320;  // dp the art was drawn for
        int height = 50;
        std::string image;
    };
    std::vector<Banner> banners;
    std::string headline = "SKYHAUL";
    std::string line = "Four helicopters. Fifteen missions. One city.";
    std::string interstitial_image;
    std::string video_backdrop;
    std::string video_sprite;
    // Where a tap on a banner or an interstitial leads: the game's store page.
    std::string link;

    // A bad or missing file gives the defaults (and one log line when it is bad).
    static HouseAds load(const std::filesystem::path& asset_root);
    // The banner art whose shape is closest to w x h; null when there is none.
    const Banner* banner_for(float w, float h) const;
};

}  // namespace sky::platform
