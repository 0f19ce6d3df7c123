/*
 * Builds the two banner sets that XPR_Handler slots show, each in a routine that runs over several
 * frames. Both routines follow the same path: read and parse the catalogue once, filter its slots
 * by installed apps, pick banners, load their images one after another, then raise the set's ready
 * flag. Until that flag is up, slots show nothing and a reset of that set is ignored, so the flag
 * also guards the lists while a routine fills them. If filtering leaves too little, a routine
 * starts itself once more with the installed check relaxed. Finishing a set refreshes the
 * installed list and, once both sets are ready, may start the cache clean-up.
 */
#include "ads/xpr_manager.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>

#include "ads/jar_loader.h"
#include "ads/xpr_addresses.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/printable.h"
#include "engine/engine.h"
#include "engine/input/bindings.h"
#include "engine/render/texture.h"
#include "engine/services/random.h"
#include "engine/services/store.h"
#include "engine/web/web.h"
#include "platform/settings/binding_button.h"

namespace sky::ads {
namespace {

// One catalogue slot copied out as plain strings, so the passes that use it do not go back to the
// JSON node.
struct Slot {
    std::string slotid, adurl, imgurl;
};

Slot slot_at(const platform::JsonNode& slots, std::size_t i) {
    platform::JsonNode s = slots[i];
    return {s["slotid"].value(), s["adurl"].value(), s["imgurl"].value()};
}

// The screen number: the digit before the last character of "slotid", 1 to 9; 0 when the slot
// id breaks that rule.
int screen_of(const std::string& slotid) {
    // Needs two characters: with fewer, the index size - 2 below would wrap round to a huge
    // number.
    if (slotid.size() < 2) return 0;
    char c = slotid[slotid.size() - 2];
    // Only one digit is read: "3b" gives 3, while "12a" gives 2, so a slot id cannot name a screen
    // above 9.
    return c >= '1' && c <= '9' ? c - '0' : 0;
}

std::string trim(std::string_view s) {
    const char* ws = " \t\n\r\v\f";
    std::size_t a = s.find_first_not_of(ws);
    // Empty or all white space gives an empty string; without this exit, a would be npos and
    // substr would throw.
    if (a == std::string_view::npos) return {};
    std::size_t b = s.find_last_not_of(ws);
    return std::string(s.substr(a, b - a + 1));
}

const char* flag_text(bool b) { return b ? "True" : "False"; }

// A catalogue's work is spread over frames in slices of this length, so that a long one never
// holds up a frame.
constexpr auto slice_length = std::chrono::milliseconds(2);

// The catalogue's text parsed off the frame (some 20 ms for a catalogue of a megabyte) where the
// engine works off the frame, else at once.
std::future<platform::JsonNode> parse_catalogue(const std::string& text, bool off_frame) {
    // The text is captured by copy, so the thread does not depend on the caller's string. The
    // explicit async policy matters: a deferred task would never report ready, and the routines
    // that poll it would wait for ever.
    if (off_frame) {
        try {
            return std::async(std::launch::async, [text] { return platform::JsonNode::parse(text); });
        } catch (const std::system_error&) {
            // No thread to be had: parsed here.
        }
    }
    // An already fulfilled future, so callers poll and read the result the same way on both paths,
    // and ready() is true at the first look.
    std::promise<platform::JsonNode> parsed;
    parsed.set_value(platform::JsonNode::parse(text));
    return parsed.get_future();
}

// A wait of zero only asks for the state and does not block the frame.
bool ready(const std::future<platform::JsonNode>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

// Time budget for work done inside one frame. It is checked between slots, so a slice can run over
// by the length of one slot's work. The steady clock keeps it right when the system time is
// changed.
struct FrameSlice {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool used_up() const { return std::chrono::steady_clock::now() - start >= slice_length; }
    void restart() { start = std::chrono::steady_clock::now(); }
};

// The text between a link's first "=" and the next "=" (or the end).
std::string identifying_text(const std::string& link) {
    // "page?id=com.a.b&ref=x" gives "com.a.b&ref". Without any "=", find returns npos, npos + 1
    // wraps to 0 and the text is the whole link.
    std::size_t eq = link.find('=');
    std::string rest = link.substr(eq + 1);
    return rest.substr(0, rest.find('='));
}

}  // namespace

SKY_REGISTER_COMPONENT(XPR_Manager)

XPR_Manager* XPR_Manager::Instance = nullptr;
std::string XPR_Manager::CatalogueOverride;

void XPR_Manager::declare(TypeBuilder<XPR_Manager>& t) {
    SKY_FIELD(t, BundleID);
    SKY_FIELD(t, includedScreenIDs);
    SKY_FIELD(t, XPR_AdURL);
    SKY_FIELD(t, XPR_AdURL_Backscreen);
    SKY_FIELD(t, Main_BannerURLs);
    SKY_FIELD(t, Main_BannerImageURLs);
    SKY_FIELD(t, Backscreen_BannerURLs);
    SKY_FIELD(t, Backscreen_BannerImageURLs);
    SKY_FIELD(t, _Main_XPRReady);
    SKY_FIELD(t, _Backscreen_XPRReady);
    SKY_FIELD(t, _InstalledApps);
    SKY_FIELD(t, isAd1);
    SKY_FIELD(t, isAd2);
    SKY_FIELD(t, isAd3);
    SKY_FIELD(t, isAd4);
    SKY_FIELD(t, isAd5);
    SKY_METHOD(t, ResetMainBanners);
    SKY_METHOD(t, ResetBackscreenBanners);
    SKY_METHOD(t, UpdateInstalledPackages);
    SKY_METHOD(t, OnXPRComplete);
    SKY_METHOD(t, ProcessRequest);
}

void XPR_Manager::awake() { Instance = this; }

void XPR_Manager::on_destroy() {
    // Cleared only if it still points here, so destroying an older manager after a newer one woke
    // does not take the newer one away from the slots.
    if (Instance == this) Instance = nullptr;
}

void XPR_Manager::start() {
    // Must come before the routines, which filter the slots by _InstalledApps.
    UpdateInstalledPackages();
    start_routine(FetchMainBanners({}));
    start_routine(FetchBackscreenBanners(false));
}

void XPR_Manager::update() {
    // G, or the key the player bound the game's "Banners" action to.
    const InputBindings* bindings = engine().system<InputBindings>();
    const std::string_view key = bindings && bindings->defined("Banners") ? bindings->key_name("Banners") : "G";
    // A press while the main set is still loading has no effect, because ResetMainBanners returns
    // until the set is ready.
    if (engine().keyboard().went_down(key) && !platform::BindingButton::busy(engine())) ResetMainBanners();
}

bool XPR_Manager::off_frame() { return web(engine()).decoding_mode() == ImageDecoding::Mode::Thread; }

std::string XPR_Manager::main_catalogue() const {
    return catalogue_address(CatalogueOverride.empty() ? XPR_AdURL : CatalogueOverride, engine().config().asset_root);
}

std::string XPR_Manager::backscreen_catalogue() const {
    return catalogue_address(CatalogueOverride.empty() ? XPR_AdURL_Backscreen : CatalogueOverride,
                             engine().config().asset_root);
}

// Rebuilds _InstalledApps from two comma-separated answers, one for each package prefix. With no
// answer to either, the list stays empty and no slot is left out as installed.
void XPR_Manager::UpdateInstalledPackages() {
    _InstalledApps.clear();
    std::string answers[2] = {JarLoader::GetPackageList(engine(), "com.fenmoor.").value_or(""),
                              JarLoader::GetPackageList(engine(), "com.brindle.").value_or("")};
    if (answers[0].empty() && answers[1].empty()) return;
    for (const std::string& answer : answers) {
        if (answer.empty()) continue;
        std::string list = trim(answer);
        // The last character goes whatever it is, so the answer has to end in a comma:
        // "com.a,com.b," becomes "com.a,com.b" and then two pieces.
        if (!list.empty()) list.pop_back();  // the trailing ","
        std::vector<std::string> pieces;
        std::size_t start = 0;
        // The bound includes list.size(), so an empty last piece is still visited; find then
        // returns npos and the loop ends there.
        while (start <= list.size()) {
            std::size_t comma = list.find(',', start);
            // A piece of white space only names no package ("" is in every link).
            std::string piece = trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (!piece.empty()) pieces.push_back(std::move(piece));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (pieces.empty()) {
            Log::info("Installed package array length was 0");
            continue;
        }
        for (std::string& p : pieces) _InstalledApps.push_back(std::move(p));
    }
}

// Looks for each package name anywhere in the link, with case counting. An empty list means
// nothing is treated as installed.
bool XPR_Manager::installed(const std::string& adurl) const {
    return std::any_of(_InstalledApps.begin(), _InstalledApps.end(),
                       [&](const std::string& app) { return adurl.find(app) != std::string::npos; });
}

// Tells whether a screen's rotation position is stored between runs. Screens 6 to 9 have no flag
// and are not stored.
bool XPR_Manager::isAd(int screen) const {
    switch (screen) {
        case 1: return isAd1;
        case 2: return isAd2;
        case 3: return isAd3;
        case 4: return isAd4;
        case 5: return isAd5;
        default: return false;
    }
}

// Picks one banner for each screen and loads its image. An empty SkipInstalledCheck marks a first
// run; a filled one marks the re-run and holds, at index screen - 1, whether installed apps are
// allowed on that screen. The early exits leave the ready flag down, so slots show nothing. The
// vector is taken by value because the routine outlives the call that started it.
RoutineTask XPR_Manager::FetchMainBanners(std::vector<bool> SkipInstalledCheck) {
    DebugLog("Fetching main banners..");
    // Read before the loop further down appends to the vector, after which a first run would look
    // like a re-run.
    const bool rerun = !SkipInstalledCheck.empty();
    // The parsed catalogue is kept, so re-runs and resets choose again without another download.
    if (MainRootNode.empty()) {
        std::string url = main_catalogue();
        auto request = web(engine()).get(url, WebAnswer::Text);
        WaitWeb wait{request};
        co_await wait;
        if (!request->error().empty()) {
            Log::warning("XPR: the main catalogue " + printable(url) + " could not be read: " + printable(request->error()));
            co_return;
        }
        // Kept as parsed; the slots are walked from the last to the first below, which is the
        // catalogue rebuilt in reverse order.
        auto parsed = parse_catalogue(request->text(), off_frame());
        while (!ready(parsed)) co_await NextFrame{};
        MainRootNode = parsed.get();
    }
    const std::string catalogue = main_catalogue();
    platform::JsonNode slots = MainRootNode["slots"];
    const std::size_t n = slots.count();
    if (n > max_catalogue_slots && !main_cap_logged_) {
        main_cap_logged_ = true;
        Log::warning("XPR: the main catalogue " + printable(catalogue) + " has " + std::to_string(n) + " slots; the first " +
                     std::to_string(max_catalogue_slots) + " are used");
    }
    std::vector<Slot> order;
    // The test comes before the decrement, so the unsigned index does not wrap: n = 3 visits 2, 1,
    // 0. The catalogue therefore has to list its highest screen first for the grouping pass to
    // meet screen 1 first.
    for (std::size_t i = n; i-- > 0 && order.size() < max_catalogue_slots;) order.push_back(slot_at(slots, i));

    // True leaves the slot out. This game's own link is left out whatever the flags say; the flag
    // of a screen lifts only the installed check. The screen must be at least 1, since it indexes
    // the flags.
    auto skip = [&](const Slot& s, int screen) {
        if (s.adurl.find(BundleID) != std::string::npos) return true;
        bool flag = screen - 1 < static_cast<int>(SkipInstalledCheck.size()) && SkipInstalledCheck[screen - 1];
        return installed(s.adurl) && !flag;
    };

    // Grouping pass: screens must arrive as 1, 2, 3 ..., each screen's slots together.
    std::vector<XPR_Grouping> groups;
    int last_screen = 0;
    for (const Slot& s : order) {
        int screen = screen_of(s.slotid);
        // Zero is tested separately because last_screen also starts at 0: a bad first id would
        // otherwise pass as the current screen and index groups at -1.
        if (screen == 0 || screen != last_screen) {
            // A new screen must be the next number: 1, 1, 2, 3 passes, while 1, 3 or 1, 2, 1 stops
            // the routine.
            if (screen == 0 || screen != static_cast<int>(groups.size()) + 1) {
                Log::warning("XPR: the main catalogue " + printable(catalogue) + " has the slot \"" + printable(s.slotid) +
                             "\" out of screen order; the main banners stay off");
                co_return;
            }
            // The group is made before the slot is filtered, so a screen whose slots are all left
            // out still has an empty group for the re-run decision to find.
            groups.emplace_back();
            groups[screen - 1].ScreenID = screen;
            last_screen = screen;
        }
        if (skip(s, screen)) continue;
        groups[screen - 1].SlotIDs.push_back(s.slotid.substr(s.slotid.size() - 1));
    }
    if (groups.empty()) {
        Log::warning("XPR: the main catalogue " + printable(catalogue) + " has no slots; the main banners stay off");
        co_return;
    }

    // Re-run decision. A screen still empty on the re-run (all its slots are this game) starts no
    // further run: it simply gets no banner.
    bool any_empty = false;
    for (const XPR_Grouping& g : groups) {
        bool empty = g.SlotIDs.empty();
        // On a re-run these land behind the first run's entries, so index screen - 1 still reads
        // the first run's flag. On a first run that goes on to the choice pass, they are all false
        // and change nothing.
        SkipInstalledCheck.push_back(empty);
        if (empty) {
            any_empty = true;
            Log::info("All games in slot installed (Main) Screen ID: " + std::to_string(g.ScreenID));
        }
    }
    // With screen 2 of three empty, the flags are false, true, false, and the re-run admits
    // installed apps on screen 2 only. Nothing has been added to the banner lists yet, so the
    // re-run starts from the same state.
    if (any_empty && !rerun) {
        start_routine(FetchMainBanners(SkipInstalledCheck));
        co_return;
    }

    // Choice pass: each screen contributes its eligible slot at its rotation position.
    std::vector<int> position(groups.size(), 0);
    // These point into order, which must not grow or be reordered until the banner lists are
    // filled.
    std::vector<const Slot*> chosen(groups.size(), nullptr);
    last_screen = 0;
    int counter = 0;
    for (const Slot& s : order) {
        int screen = screen_of(s.slotid);
        // Has to give the same answers as in the grouping pass, since positions are counted
        // against the group sizes. No co_await lies between the passes, so _InstalledApps cannot
        // be refreshed in between.
        if (skip(s, screen)) continue;
        if (screen == last_screen) {
            ++counter;
        } else {
            long long stored = engine().store().get_int("XPR_ADSlot_" + std::to_string(screen - 1), 0);
            long long next = stored + 1;
            const long long count = static_cast<long long>(groups[screen - 1].SlotIDs.size());
            // With three eligible slots, a stored 1 gives 2 and a stored 2 wraps to 0. A stored
            // value beyond the current count, or a negative one, also falls back to 0.
            position[screen - 1] = next < count && next >= 0 ? static_cast<int>(next) : 0;
            counter = 0;
            last_screen = screen;
            // Without the flag the stored number stays as it was, so a later run with the same
            // eligible slots picks the same position again.
            if (isAd(screen))
                engine().store().set_int("XPR_ADSlot_" + std::to_string(screen - 1), position[screen - 1]);
        }
        if (counter == position[screen - 1] && !chosen[screen - 1]) chosen[screen - 1] = &s;
    }
    // Banner n stays screen n: a screen left with nothing gets an empty entry.
    for (const Slot* s : chosen) {
        // Appends to lists that must be empty here, or banner n would no longer be screen n;
        // ResetMainBanners clears them before it starts the routine.
        Main_BannerURLs.push_back(s ? s->adurl : std::string());
        Main_BannerImageURLs.push_back(s ? resolve_against(catalogue, s->imgurl) : std::string());
    }

    // Images, one after another.
    for (std::size_t i = 0; i < Main_BannerURLs.size(); ++i) {
        if (Main_BannerTextures.size() <= i) Main_BannerTextures.resize(i + 1);
        Main_BannerTextures[i] = Texture::blank(100, 100, {0, 0, 0, 0}, "xpr_placeholder");
        // An empty list includes all screens. Otherwise a screen not in it keeps the blank
        // texture, which HasAdImage does not count as an image, so the slot takes no taps.
        if (!includedScreenIDs.empty() &&
            std::find(includedScreenIDs.begin(), includedScreenIDs.end(), static_cast<int>(i) + 1) == includedScreenIDs.end()) {
            // Stays in the set, so the address cannot pass to another texture before a reset.
            placeholders_.push_back(Main_BannerTextures[i].get());
            continue;
        }
        if (Main_BannerImageURLs[i].empty()) {
            // Null rather than blank: HasAdTexture is then false and the slot stays transparent.
            Main_BannerTextures[i] = nullptr;
            continue;
        }
        bool force_network = false;
        while (true) {
            ImageStep step = begin_image_step(Main_BannerImageURLs[i], false, force_network);
            // A step without a request has nothing to wait for, as when the texture is already
            // held in memory.
            if (step.request) {
                WaitWeb wait{step.request};
                co_await wait;
            }
            if (end_image_step(step, false)) {
                force_network = true;  // the cache file could not be read: once more, from the network
                continue;
            }
            Main_BannerTextures[i] = step.image;
            break;
        }
    }

    co_await EndOfFrame{};
    keep_held_textures_within_budget();
    // Raised only after the lists and textures are complete, since slots read them as soon as it
    // is up. The new time stamp then makes slots that already show a banner load their texture
    // again.
    _Main_XPRReady = true;
    _MainLastUpdated = static_cast<float>(engine().time().unscaled_time());
    OnXPRComplete();
}

// Collects usable links from all screens, shuffles them and loads images for the first
// Backscreen_AdLimit. Unlike the main set, it walks the catalogue forwards and needs no screen
// order, only a valid screen digit. True marks the re-run, which admits installed apps and adds to
// what the first run collected.
RoutineTask XPR_Manager::FetchBackscreenBanners(bool SkipInstalledCheck) {
    DebugLog("Fetching backscreen banners..");
    if (BackscreenRootNode.empty()) {
        std::string url = backscreen_catalogue();
        auto request = web(engine()).get(url, WebAnswer::Text);
        WaitWeb wait{request};
        co_await wait;
        if (!request->error().empty()) {
            Log::warning("XPR: the backscreen catalogue " + printable(url) + " could not be read: " + printable(request->error()));
            co_return;
        }
        auto parsed = parse_catalogue(request->text(), off_frame());
        while (!ready(parsed)) co_await NextFrame{};
        BackscreenRootNode = parsed.get();
    }
    const std::string catalogue = backscreen_catalogue();
    platform::JsonNode slots = BackscreenRootNode["slots"];
    const std::size_t n = slots.count();
    if (n > max_catalogue_slots && !backscreen_cap_logged_) {
        backscreen_cap_logged_ = true;
        Log::warning("XPR: the backscreen catalogue " + printable(catalogue) + " has " + std::to_string(n) + " slots; the first " +
                     std::to_string(max_catalogue_slots) + " are used");
    }
    // The identifying texts of the links collected so far (a re-run keeps them), worked out once.
    std::vector<std::string> collected;
    for (const std::string& link : Backscreen_BannerURLs) collected.push_back(identifying_text(link));
    FrameSlice slice;
    for (std::size_t i = 0; i < std::min(n, max_catalogue_slots); ++i) {
        // Yielding here is possible because the ready flag is down, so ResetBackscreenBanners
        // cannot clear the lists between two frames.
        if (slice.used_up()) {
            co_await NextFrame{};
            slice.restart();
        }
        Slot s = slot_at(slots, i);
        int screen = screen_of(s.slotid);
        if (screen == 0) {
            Log::warning("XPR: the backscreen catalogue " + printable(catalogue) + " has the slot id \"" + printable(s.slotid) +
                         "\", which names no screen; the backscreen banners stay off");
            co_return;
        }
        Log::debug(std::to_string(screen));  // a line for each slot: only for those who ask for them
        // Never this game itself, whatever the installed check says: the desktop has no list of
        // installed apps to leave it out by, and even a re-run that shows installed apps must not
        // promote the game to its own player.
        if (s.adurl.find(BundleID) != std::string::npos) continue;
        bool is_installed = !SkipInstalledCheck && installed(s.adurl);
        // With "com.a.b" collected from "page?id=com.a.b", a later "other?id=com.a.b&x=1" contains
        // it and is dropped. On a re-run this also keeps out the links the first run already took.
        bool duplicate = std::any_of(collected.begin(), collected.end(),
                                     [&](const std::string& id) { return s.adurl.find(id) != std::string::npos; });
        if (is_installed || duplicate) continue;
        if (s.adurl.find('=') == std::string::npos) {
            Log::warning("XPR: the backscreen link \"" + printable(s.adurl) + "\" has no \"=\"; the backscreen banners stay off");
            co_return;
        }
        // The link and image lists grow together, so one index serves both.
        collected.push_back(identifying_text(s.adurl));
        Backscreen_BannerURLs.push_back(s.adurl);
        Backscreen_BannerImageURLs.push_back(resolve_against(catalogue, s.imgurl));
    }
    // A negative limit becomes 0; cast directly it would be a huge unsigned number that no
    // catalogue could reach.
    const std::size_t limit = static_cast<std::size_t>(std::max(0, Backscreen_AdLimit));
    if (Backscreen_BannerURLs.size() < limit) {
        if (!SkipInstalledCheck) {
            DebugLog("Less than " + std::to_string(Backscreen_AdLimit) + " games in slot installed (Backscreen)");
            // With a limit of 3 and two links found, the two stay and the re-run looks for more
            // among the installed apps. The flag is true there, so a second shortfall ends with
            // the warning instead of another run.
            start_routine(FetchBackscreenBanners(true));
        } else {
            Log::warning("XPR: the backscreen catalogue " + printable(catalogue) + " has fewer than " +
                         std::to_string(Backscreen_AdLimit) + " usable banners; the backscreen banners stay off");
        }
        co_return;
    }

    const int count = static_cast<int>(Backscreen_BannerURLs.size());
    for (int i = 0; i < count; ++i) {
        // Each place takes a random entry from those not yet placed, so the first places are a
        // random choice from all links. The upper bound has to be exclusive, as count is one past
        // the end. Both lists swap the same pair to keep each link with its image.
        int j = engine().random().range(i, count);
        std::swap(Backscreen_BannerURLs[i], Backscreen_BannerURLs[j]);
        std::swap(Backscreen_BannerImageURLs[i], Backscreen_BannerImageURLs[j]);
    }

    // Links past the limit stay in the list without a texture, so HasAdTexture is false for their
    // numbers.
    for (std::size_t i = 0; i < limit; ++i) {
        bool force_network = false;
        while (true) {
            ImageStep step = begin_image_step(Backscreen_BannerImageURLs[i], true, force_network);
            if (step.request) {
                WaitWeb wait{step.request};
                co_await wait;
            }
            if (end_image_step(step, true)) {
                force_network = true;
                continue;
            }
            // Added even when the image is null, so that textures and links keep the same
            // numbering.
            Backscreen_BannerTextures.push_back(step.image);
            Log::info("test>>>>>>" + std::to_string(Backscreen_BannerTextures.size()));
            break;
        }
    }

    co_await EndOfFrame{};
    keep_held_textures_within_budget();
    _Backscreen_XPRReady = true;
    _BackscreenLastUpdated = static_cast<float>(engine().time().unscaled_time());
    OnXPRComplete();
}

void XPR_Manager::OnXPRComplete() {
    // Affects the next run only; the sets already built are not filtered again.
    UpdateInstalledPackages();
    // Needs both flags, so the clean-up does not start from here between the image steps of a set
    // that is still loading.
    if (_Main_XPRReady && _Backscreen_XPRReady && !CacheCleanedThisSession) CleanOldCacheData();
}

void XPR_Manager::ResetMainBanners() {
    // Stops a reset during a fetch, which would clear lists the running routine is using and start
    // a second routine beside it.
    if (!_Main_XPRReady) return;
    _Main_XPRReady = false;
    Main_BannerURLs.clear();
    Main_BannerImageURLs.clear();
    Main_BannerTextures.clear();
    // Cleared along with the textures: these are plain pointers and do not keep a texture alive.
    placeholders_.clear();
    start_routine(FetchMainBanners({}));
}

void XPR_Manager::ResetBackscreenBanners() {
    // Same guard as for the main set; the kept catalogue is filtered and shuffled anew without a
    // download.
    if (!_Backscreen_XPRReady) return;
    _Backscreen_XPRReady = false;
    Backscreen_BannerURLs.clear();
    Backscreen_BannerImageURLs.clear();
    Backscreen_BannerTextures.clear();
    start_routine(FetchBackscreenBanners(false));
}

std::string XPR_Manager::GetAdURL(int bannerIndex, bool isBackscreen) {
    Log::info("BannerIndex>>>>>>>>>>>" + std::to_string(bannerIndex));
    DebugLog("GetAdURL requested! bannerIndex:" + std::to_string(bannerIndex) + ", isBackscreen:" + flag_text(isBackscreen));
    const auto& urls = isBackscreen ? Backscreen_BannerURLs : Main_BannerURLs;
    // Numbers start at 1. The test for at least 1 comes before the cast, which would turn a
    // negative number into a huge one. Outside the range the answer is empty, as it is for a main
    // screen left without a banner.
    std::string link = bannerIndex >= 1 && static_cast<std::size_t>(bannerIndex) <= urls.size() ? urls[bannerIndex - 1] : "";
    DebugLog("GetAdURL return URL: " + link);
    return link;
}

// Null means the number is out of range or that banner has no image, so callers must check before
// use.
std::shared_ptr<Texture> XPR_Manager::GetAdTexture(int bannerIndex, bool isBackscreen) {
    Log::info("GetAdTexture requested! bannerIndex:" + std::to_string(bannerIndex) + ", isBackscreen:" + flag_text(isBackscreen));
    Log::info("COUNT IS>>>>>>>>>>>>>>" + std::to_string(Backscreen_BannerTextures.size()));
    const auto& textures = isBackscreen ? Backscreen_BannerTextures : Main_BannerTextures;
    if (bannerIndex < 1 || static_cast<std::size_t>(bannerIndex) > textures.size()) return nullptr;
    return textures[bannerIndex - 1];
}

bool XPR_Manager::HasAdTexture(int bannerIndex, bool isBackscreen) const {
    const auto& textures = isBackscreen ? Backscreen_BannerTextures : Main_BannerTextures;
    return bannerIndex >= 1 && static_cast<std::size_t>(bannerIndex) <= textures.size() && textures[bannerIndex - 1];
}

bool XPR_Manager::HasAdImage(int bannerIndex, bool isBackscreen) const {
    // Must come first: it checks the range and the null entry that the unchecked index on the next
    // line relies on.
    if (!HasAdTexture(bannerIndex, isBackscreen)) return false;
    const Texture* t = (isBackscreen ? Backscreen_BannerTextures : Main_BannerTextures)[bannerIndex - 1].get();
    return std::find(placeholders_.begin(), placeholders_.end(), t) == placeholders_.end();
}

// Sends the request and waits for it to end; neither the answer nor an error is looked at. The
// address is taken by value because the routine outlives the call to ProcessRequest.
RoutineTask XPR_Manager::ProcessRequestRoutine(std::string URL) {
    auto request = web(engine()).get(URL, WebAnswer::Bytes);
    WaitWeb wait{request};
    co_await wait;
}

void XPR_Manager::ProcessRequest(std::string URL) { start_routine(ProcessRequestRoutine(std::move(URL))); }

}  // namespace sky::ads
