// The image step of the cross-promotion sets: a texture held in memory, else the cache file in
// the persistent data folder, else the network; and the cache's clean-up.
#include <chrono>
#include <fstream>

#include "ads/xpr_addresses.h"
#include "ads/xpr_manager.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/render/texture.h"
#include "engine/services/data_paths.h"
#include "engine/services/file_bytes.h"
#include "engine/web/file_url.h"
#include "engine/web/web.h"

namespace sky::ads {
namespace {

// Written beside the target and renamed over it, so that no reader ever sees half an image.
// The shared safe writer: a temporary name of mkstemp's, never a link or pipe written through.
bool write_whole_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& why) {
    std::string reason;
    if (write_regular_file(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, reason)) return true;
    why = "cannot write " + path.string() + ": " + reason;
    return false;
}

bool regular_file(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(p, ec));
}

}  // namespace

bool XPR_Manager::NeedToDownload(const std::string& URL, int TimeStamp) const {
    auto it = CachedURLs.find(URL);
    if (it == CachedURLs.end()) {
        DebugLog("We need to download " + URL + " because we haven't cached it yet!");
        return true;
    }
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
}

XPR_Manager::ImageStep XPR_Manager::begin_image_step(const std::string& address, bool backscreen, bool force_network) {
    ImageStep step;
    step.base = base_image_url(address);
    step.timestamp = image_timestamp(address);
    if (!NeedToDownload(step.base, step.timestamp)) {
        step.image = CachedTextures[step.base];
        step.held = true;
        return step;
    }
    step.fetch_key = step.base + "?" + std::to_string(step.timestamp);
    if (auto it = fetching_.find(step.fetch_key); it != fetching_.end() && !it->second->done()) {
        step.request = it->second;
        step.shared = true;
        return step;
    }
    DebugLog(std::string(backscreen ? "Re-downloading (backscreen) " : "Re-downloading (main) ") + step.base);

    const std::filesystem::path& folder = engine().paths().files_dir;
    CacheName name = cache_name(step.base, step.timestamp);
    step.cacheable = name.plain && !folder.empty();
    step.LocalName = folder.string() + "/" + name.full_name;
    step.FileExists = step.cacheable && regular_file(step.LocalName);
    for (const std::string& line : {"Filename: " + name.file_name, "Filetype: " + name.file_type,
                                    "FullFilename: " + name.full_name, "LocalName: " + step.LocalName}) {
        if (backscreen) Log::info(line);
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
        Log::warning("XPR: the image address " + address + " is refused (only http, https and the game's assets)");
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
            std::error_code ec;
            std::filesystem::remove(step.LocalName, ec);
            return true;
        }
        // A failed download writes no cache file; the banner gets no image this run.
    } else if (step.NeedToRewrite) {
        std::string why;
        if (step.cacheable && !write_whole_file(step.LocalName, step.request->bytes(), why))
            DebugLog(std::string("XPR Image ") + set + " File IO Exception: " + why);
    } else if (step.FileExists) {
        std::error_code ec;
        std::filesystem::last_write_time(step.LocalName, std::filesystem::file_time_type::clock::now(), ec);
        if (ec)
            DebugLog(std::string("XPR Image ") + set + " File IO Exception with set last write time: " + ec.message());
    }
    step.image = step.request && error.empty() ? step.request->texture() : nullptr;
    SetCachedTexture(step.base, step.timestamp, step.image);
    step.request.reset();
    return false;
}

void XPR_Manager::CleanOldCacheData() { CleanOldCacheData(std::filesystem::file_time_type::clock::now()); }

void XPR_Manager::CleanOldCacheData(std::filesystem::file_time_type now) {
    CacheCleanedThisSession = true;
    const std::filesystem::path& folder = engine().paths().files_dir;
    if (folder.empty()) return;
    constexpr auto max_age = std::chrono::hours(24 * 30);
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec) || it->is_symlink(fec)) continue;  // files only, never what a link points at
        auto written = it->last_write_time(fec);
        if (fec) continue;
        if (written + max_age <= now) std::filesystem::remove(it->path(), fec);
    }
}

}  // namespace sky::ads
