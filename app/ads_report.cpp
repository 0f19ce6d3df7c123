/*
 * Hands the chosen settings to the engine's desktop ad network and writes that network's state
 * into a JSON report. Both functions do nothing when the engine has no such network, so the caller
 * need not check first, and the report then gets no "ads" key.
 */
#include "app/ads_report.h"

namespace sky::app {

void install_ad_network(Engine& engine, const platform::DesktopAdSettings& settings) {
    if (auto* net = platform::desktop_ad_network(engine)) net->settings = settings;
}

void ads_section(Engine& engine, nlohmann::json& j) {
    auto* net = engine.system<platform::DesktopAdNetwork>();
    if (!net) return;
    nlohmann::json log = nlohmann::json::array();
    for (const auto& e : net->log()) {
        nlohmann::json entry = {{"what", e.what}};
        if (!e.format.empty()) entry["format"] = e.format;
        if (!e.ad_unit.empty()) entry["ad_unit"] = e.ad_unit;
        // A request gets its extras even when there are none, as an empty object; entries of
        // another kind lack the key.
        if (e.what == "request") {
            nlohmann::json extras = nlohmann::json::object();
            for (const auto& [k, v] : e.extras) extras[k] = v;
            entry["extras"] = extras;
        }
        if (!e.detail.empty()) entry["detail"] = e.detail;
        log.push_back(entry);
    }
    nlohmann::json showing = nlohmann::json::array();
    for (const auto& s : net->on_screen()) {
        nlohmann::json entry = {{"format", s.format}, {"ad_unit", s.ad_unit}, {"test", s.test},
                                {"rect", {s.x, s.y, s.width, s.height}}};
        // Banners carry neither close nor reward fields. The comma below keeps both assignments
        // under the one if.
        if (s.format != "banner") {
            entry["close_offered"] = s.close_offered;
            if (s.format == "rewarded") entry["seconds_left"] = s.seconds_left, entry["rewarded"] = s.rewarded;
        }
        showing.push_back(entry);
    }
    j["ads"] = {{"app_id", net->app_id()},
                {"fill", net->settings.fill},
                {"latency", net->settings.latency},
                {"full_screen", net->full_screen_up()},
                {"showing", showing},
                {"log", log}};
}

}  // namespace sky::app
