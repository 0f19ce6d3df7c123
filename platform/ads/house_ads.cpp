/*
 * Reads the house ad list from JSON and picks the banner art that suits a given space, falling
 * back to built-in defaults.
 */
#include "platform/ads/house_ads.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace sky::platform {

HouseAds HouseAds::load(const std::filesystem::path& asset_root) {
    HouseAds ads;
    const std::filesystem::path file = asset_root / "ads" / "house_ads.json";
    std::ifstream in(file);
    if (!in) return ads;
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        // Each banner needs all three keys: at() throws on a missing one, and the handler below
        // then rejects the whole file.
        for (const auto& b : j.value("banners", nlohmann::json::array()))
            ads.banners.push_back({b.at("width").get<int>(), b.at("height").get<int>(), b.at("image").get<std::string>()});
        ads.headline = j.value("headline", ads.headline);
        ads.line = j.value("line", ads.line);
        ads.interstitial_image = j.value("interstitial", std::string());
        ads.video_backdrop = j.value("video_backdrop", std::string());
        ads.video_sprite = j.value("video_sprite", std::string());
        ads.link = j.value("link", std::string());
    } catch (const std::exception& e) {
        Log::warning(file.string() + ": house ads not read (" + e.what() + "); plain ones shown");
        // A fresh object, because ads may already hold part of the file.
        return HouseAds{};
    }
    return ads;
}

const HouseAds::Banner* HouseAds::banner_for(float w, float h) const {
    const Banner* best = nullptr;
    float best_gap = 0;
    for (const auto& b : banners) {
        if (b.width <= 0 || b.height <= 0 || w <= 0 || h <= 0) continue;
        // The logarithm treats too wide and too tall alike. For a 320x100 space, 320x50 art is off
        // by ln 2, about 0.69, and 300x250 art by about 0.98, so the first wins. Equal gaps keep
        // the earlier entry.
        float gap = std::fabs(std::log((w / h) / (static_cast<float>(b.width) / static_cast<float>(b.height))));
        if (!best || gap < best_gap) best = &b, best_gap = gap;
    }
    return best;
}

}  // namespace sky::platform
