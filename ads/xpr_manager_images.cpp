// The image step of the cross-promotion sets: a texture held in memory, else the cache file in
// the persistent data folder, else the network; and the cache's clean-up.
#include <algorithm>
#include <chrono>

#include "ads/xpr_addresses.h"
#include "ads/xpr_budget.h"
#include "ads/xpr_cache.h"
#include "ads/xpr_manager.h"
#include "engine/core/log.h"
#include "engine/core/printable.h"
#include "engine/engine.h"
#include "engine/render/texture.h"
#include "engine/services/data_paths.h"
#include "engine/web/file_url.h"
#include "engine/web/web.h"

namespace sky::ads {

bool XPR_Manager::NeedToDownload(const std::string& URL, int TimeStamp) const {
    auto it = CachedURLs.find(URL);
    if (it == CachedURLs.end()) {
        DebugLog("We need to download " + URL + " because we haven't cached it yet!");
        return true;
    }
    // The maps are keyed by the address without its "?" part, so "a.png?8" finds the entry of
    // "a.png?7" and the differing number calls for a new download.
    if (it->second == TimeStamp) {
        DebugLog("Don't need to re-download " + URL + " because we have it stored in a list and the timestamp is up to date!");
        return false;
    }
    DebugLog("We need to re-download " + URL + " because it's out of date!");
    return true;
}

void XPR_Manager::SetCachedTexture(const std::string& URL, int TimeStamp, std::shared_ptr<Texture> DLTexture) {
    CachedTextures[URL] = std::move(DLTexture);
    CachedURLs[URL] = TimeStamp;
    held_used_[URL] = ++uses_;
}

void XPR_Manager::keep_held_textures_within_budget() {
    std::vector<const Texture*> shown;
    for (const auto& t : Main_BannerTextures) shown.push_back(t.get());
    for (const auto& t : Backscreen_BannerTextures) shown.push_back(t.get());
    struct Idle {
        std::uint64_t last;
        std::string url;
        std::uintmax_t bytes;
    };
    std::vector<Idle> idle;
    std::uintmax_t idle_bytes = 0;
    for (const auto& [url, texture] : CachedTextures) {
        if (!texture || std::find(shown.begin(), shown.end(), texture.get()) != shown.end()) continue;
        idle.push_back({held_used_[url], url, texture->pixels().size()});
        idle_bytes += texture->pixels().size();
    }
    evict_oldest(std::move(idle), idle_bytes, HeldTextureBudget, [&](const Idle& i) {
        CachedTextures.erase(i.url);
        CachedURLs.erase(i.url);
        held_used_.erase(i.url);
    });
}

XPR_Manager::ImageStep XPR_Manager::begin_image_step(const std::string& address, bool backscreen, bool force_network) {
    ImageStep step;
    step.base = base_image_url(address);
    step.timestamp = image_timestamp(address);
    if (!NeedToDownload(step.base, step.timestamp)) {
        step.image = CachedTextures[step.base];
        step.held = true;
        held_used_[step.base] = ++uses_;
        return step;
    }
    step.fetch_key = step.base + "?" + std::to_string(step.timestamp);
    // Shared until the fetching set has taken it, also once the answer is in: the other set's
    // routine may run first in the frame it arrives.
    if (auto it = fetching_.find(step.fetch_key); it != fetching_.end()) {
        step.request = it->second;
        step.shared = true;
        return step;
    }
    DebugLog(std::string(backscreen ? "Re-downloading (backscreen) " : "Re-downloading (main) ") + step.base);

    XprCache& files = cache();
    CacheName name = cache_name(step.base, step.timestamp);
    step.cache_name = name.full_name;
    step.cacheable = name.plain && files.may_write(name.full_name);
    step.LocalName = files.folder().string() + "/" + name.full_name;
    step.FileExists = step.cacheable && files.holds(name.full_name);
    for (const std::string& line : {"Filename: " + name.file_name, "Filetype: " + name.file_type,
                                    "FullFilename: " + name.full_name, "LocalName: " + step.LocalName}) {
        if (backscreen) Log::info(printable(line, 1024));  // the names come from the catalogue
        else DebugLog(line);
    }

    if (step.FileExists && UseCaching && !force_network) {
        step.request = web(engine()).get("file:///" + step.LocalName, WebAnswer::Texture);
        return step;
    }
    DebugLog(std::string(backscreen ? "Re-downloading banner from URL: " : "Re-downloading (main) banner from URL: ") + address);
    step.NeedToRewrite = true;
    if (!image_address_allowed(address, engine().config().asset_root)) {
        // Only web addresses and the game's own assets: a catalogue cannot copy other local
        // files into the cache.
        Log::warning("XPR: the image address " + printable(address) + " is refused (only http, https and the game's assets)");
        return step;
    }
    step.request = web(engine()).get(address, WebAnswer::Texture);
    fetching_[step.fetch_key] = step.request;
    return step;
}

bool XPR_Manager::end_image_step(ImageStep& step, bool backscreen) {
    if (step.held) return false;
    if (step.shared) {
        // The other set's fetch wrote the cache file (or failed and wrote none).
        step.image = step.request->ok() ? step.request->texture() : nullptr;
        step.request.reset();
        return false;
    }
    if (step.NeedToRewrite) fetching_.erase(step.fetch_key);
    const char* set = backscreen ? "(Backscreen)" : "(Main)";
    const std::string error = step.request ? step.request->error() : "refused";
    if (!error.empty()) {
        DebugLog(std::string("XPR Image ") + set + " Error: " + error);
        if (!step.NeedToRewrite) {
            // The cache file cannot be read: it goes, and the image comes from the network.
            cache().remove(step.cache_name);
            return true;
        }
        // A failed download writes no cache file; the banner gets no image this run.
        if (step.request)
            Log::warning(std::string("XPR: the banner ") + set + " " + printable(step.request->url()) + " could not be downloaded: " + error +
                         "; it is left out");
    } else if (step.NeedToRewrite) {
        std::string why;
        if (step.cacheable && !cache().write(step.cache_name, step.request->bytes(), why))
            DebugLog(std::string("XPR Image ") + set + " File IO Exception: " + why);
    } else if (step.FileExists) {
        std::string why;
        if (!cache().touch(step.cache_name, why))
            DebugLog(std::string("XPR Image ") + set + " File IO Exception with set last write time: " + why);
    }
    step.image = step.request && error.empty() ? step.request->texture() : nullptr;
    if (step.image) {
        SetCachedTexture(step.base, step.timestamp, step.image);
    } else {
        // Nothing is held for a failed image, so the next reset of a set tries it again.
        CachedTextures.erase(step.base);
        CachedURLs.erase(step.base);
        held_used_.erase(step.base);
    }
    step.request.reset();
    return false;
}

void XPR_Manager::CleanOldCacheData() { CleanOldCacheData(std::filesystem::file_time_type::clock::now()); }

void XPR_Manager::CleanOldCacheData(std::filesystem::file_time_type now) {
    CacheCleanedThisSession = true;
    if (engine().paths().files_dir.empty()) return;
    // Only the files this manager wrote, by their names and its record: the folder may hold
    // anything else a player keeps there.
    cache().clean(now, std::chrono::hours(24 * 30));
}

XprCache& XPR_Manager::cache() {
    if (!cache_) cache_ = std::make_unique<XprCache>(engine().paths().files_dir, CacheDiskBudget);
    return *cache_;
}

}  // namespace sky::ads
