#pragma once
// XPR_Manager: the cross-promotion system's centre. When it starts it asks the Android side which
// of the maker's apps are installed, downloads the catalogue and builds two banner sets from it:
// the main set (one banner per screen, in rotation, leaving out this game and installed apps)
// and the backscreen set (Backscreen_AdLimit banners in random order, leaving out installed apps
// and duplicates). Each banner's image comes from memory, the cache file in the persistent data
// folder, or the network, in that order (xpr_manager_images.cpp). Banner slots (XPR_Handler)
// poll the ready flags.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/xpr_cache.h"
#include "ads/xpr_grouping.h"
#include "engine/reflect/type_builder.h"
#include "engine/time/routine.h"
#include "platform/json.h"

namespace sky {
class Texture;
class WebRequest;
}  // namespace sky

namespace sky::ads {

class XPR_Manager : public Component {
    SKY_COMPONENT(XPR_Manager)
public:
    static XPR_Manager* Instance;
    // Set by the command line (--xpr-catalogue): both sets read this catalogue instead.
    static std::string CatalogueOverride;
    // Slots read from a catalogue; the rest are left out (with one log line), so a catalogue
    // the size of its download limit still costs little.
    static constexpr std::size_t max_catalogue_slots = 500;

    std::string BundleID = "com.Fenmoor.Skyhaul";
    std::map<std::string, int> CachedURLs;
    std::map<std::string, std::shared_ptr<Texture>> CachedTextures;
    std::vector<int> includedScreenIDs;
    // A URL, or a path relative to the assets folder (read through file:///).
    std::string XPR_AdURL = "ad/1.json";
    std::string XPR_AdURL_Backscreen = "ad/1.json";
    std::vector<std::string> Main_BannerURLs;
    std::vector<std::string> Main_BannerImageURLs;
    std::vector<std::shared_ptr<Texture>> Main_BannerTextures;
    int Backscreen_AdLimit = 3;
    std::vector<std::string> Backscreen_BannerURLs;
    std::vector<std::string> Backscreen_BannerImageURLs;
    std::vector<std::shared_ptr<Texture>> Backscreen_BannerTextures;
    bool UseCaching = true;
    bool CacheCleanedThisSession = false;
    platform::JsonNode BackscreenRootNode;
    platform::JsonNode MainRootNode;
    bool isAd1 = false, isAd2 = false, isAd3 = false, isAd4 = false, isAd5 = false;
    // Pixel bytes of held textures that neither set shows now, kept for a later rotation; past it
    // the least recently used go (a rotation through many banners would otherwise hold them all).
    std::size_t HeldTextureBudget = 32u << 20;
    // Bytes the cache folder's files may take on disk; past it the oldest go.
    std::uintmax_t CacheDiskBudget = XprCache::default_limit_bytes;

    bool Main_XPRReady() const { return _Main_XPRReady; }
    void Main_XPRReady(bool v) { _Main_XPRReady = v; }
    bool Backscreen_XPRReady() const { return _Backscreen_XPRReady; }
    void Backscreen_XPRReady(bool v) { _Backscreen_XPRReady = v; }
    const std::vector<std::string>& InstalledApps() const { return _InstalledApps; }
    float MainLastUpdated() const { return _MainLastUpdated; }
    float BackscreenLastUpdated() const { return _BackscreenLastUpdated; }

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

    std::string GetAdURL(int bannerIndex, bool isBackscreen);
    std::shared_ptr<Texture> GetAdTexture(int bannerIndex, bool isBackscreen);
    // Whether the set holds a texture at bannerIndex, without the log lines of GetAdTexture:
    // a slot asks this first so that one with nothing to show does not log every frame.
    bool HasAdTexture(int bannerIndex, bool isBackscreen) const;
    // Whether the banner has its image: not missing, failed or the blank placeholder. A slot
    // without one takes no taps.
    bool HasAdImage(int bannerIndex, bool isBackscreen) const;
    void ResetMainBanners();
    void ResetBackscreenBanners();
    void UpdateInstalledPackages();
    void OnXPRComplete();
    void ProcessRequest(std::string URL);
    void DebugLog(const std::string& Message) const {}

    RoutineTask FetchMainBanners(std::vector<bool> SkipInstalledCheck);
    RoutineTask FetchBackscreenBanners(bool SkipInstalledCheck);

    bool NeedToDownload(const std::string& URL, int TimeStamp) const;
    void SetCachedTexture(const std::string& URL, int TimeStamp, std::shared_ptr<Texture> DLTexture);
    void CleanOldCacheData();
    // The clean-up against a given "now" (tests pin the clock with it).
    void CleanOldCacheData(std::filesystem::file_time_type now);

    // The catalogue addresses this run reads, resolved (override, assets folder).
    std::string main_catalogue() const;
    std::string backscreen_catalogue() const;

    static void declare(TypeBuilder<XPR_Manager>& t);

private:
    struct ImageStep;
    ImageStep begin_image_step(const std::string& address, bool backscreen, bool force_network);
    bool end_image_step(ImageStep& step, bool backscreen);
    bool installed(const std::string& adurl) const;
    XprCache& cache();
    // Work may leave the frame (a thread of its own): not in runs that must come out the same.
    bool off_frame();
    bool isAd(int screen) const;
    void keep_held_textures_within_budget();

    bool _Main_XPRReady = false;
    bool _Backscreen_XPRReady = false;
    std::vector<std::string> _InstalledApps;
    float _MainLastUpdated = 0;
    float _BackscreenLastUpdated = 0;
    RoutineTask ProcessRequestRoutine(std::string URL);
    // Network fetches under way, by base URL and timestamp: the other set waits for the same
    // answer instead of fetching the image a second time.
    std::map<std::string, std::shared_ptr<WebRequest>> fetching_;
    // The blank stand-ins of main banners whose images are not loaded.
    std::vector<const Texture*> placeholders_;
    std::unique_ptr<XprCache> cache_;
    std::map<std::string, std::uint64_t> held_used_;  // base URL to the use count when last used
    std::uint64_t uses_ = 0;
    bool main_cap_logged_ = false;
    bool backscreen_cap_logged_ = false;
};

// The image step's working state for one banner.
struct XPR_Manager::ImageStep {
    std::string base;
    int timestamp = 0;
    std::string LocalName;
    std::string cache_name;
    bool NeedToRewrite = false;
    bool FileExists = false;
    bool cacheable = false;
    std::shared_ptr<WebRequest> request;
    std::shared_ptr<Texture> image;
    bool held = false;    // the texture came from memory: nothing to wait for
    bool shared = false;  // waits for the other set's fetch of the same image
    std::string fetch_key;
};

}  // namespace sky::ads
