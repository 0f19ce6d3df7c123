/*
 * Plays banners, interstitials and rewarded videos on the desktop by counting time instead of
 * calling a real ad service. A load runs down in tick(); its outcome is queued through notify(),
 * and loaded() then lets the banner or full-screen ad react. Full-screen ads go through
 * request_show(), open(), tick_showing() and close(), and must take the network's single
 * full-screen slot before they cover anything. The alive_ flag, shared with queued notifications
 * and view callbacks, decides whether these may still touch the ad. The net_ pointer can turn null
 * when the network goes first, so entry points test it.
 */
#include "platform/ads/desktop_ads.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/services/url_opener.h"
#include "platform/ads/house_ads.h"
#include "engine/ui/text.h"
#include "platform/ads/test_ad_ids.h"

namespace sky::platform {
namespace {

std::string size_text(const BannerPlace& p) {
    std::string s = p.size.smart ? "smart" : std::to_string(p.size.width) + "x" + std::to_string(p.size.height);
    if (p.custom) return s + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    return s + " at " + EnumNames<AdPosition>::names()[static_cast<int>(p.anchor)];
}

// Rounds up, so a countdown reads 1 until the time is over: 2.3 gives "3". The small slack keeps
// float error from adding a second: 2.00005 gives "2", not "3".
std::string whole_seconds(float s) { return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, s) - 1e-4f))); }

}  // namespace

// The shared part: the load and the notifications.

DesktopAd::DesktopAd(DesktopAdNetwork& network, std::string format, std::string ad_unit)
    : net_(&network), format_(std::move(format)), unit_(std::move(ad_unit)) {
    // The network keeps a plain pointer, which is why the destructor has to call forget().
    net_->ads_.push_back(this);
}

DesktopAd::~DesktopAd() {
    *alive_ = false;
    if (net_) net_->forget(this);
}

// A load completes at the first tick that brings the countdown to zero or below, so even zero
// latency waits for a tick. The "loaded" notification is queued before loaded() runs, because
// loaded() may open a waiting ad and queue "opening" behind it.
void DesktopAd::tick(float dt) {
    if (!net_ || destroyed_) return;
    if (loading_) {
        load_left_ -= dt;
        if (load_left_ <= 0) {
            loading_ = false;
            if (net_->settings.fill && !unit_.empty()) {
                loaded_ = true;
                notify("loaded", events().on_ad_loaded);
                loaded();
            } else {
                // A failed load also cancels the waiting show; otherwise a later successful load
                // would open the ad unasked.
                show_when_loaded_ = false;
                AdEvent e;
                e.message = unit_.empty() ? "Missing ad unit ID" : net_->settings.failure_message;
                notify("failed to load", events().on_ad_failed_to_load, e);
            }
        }
    }
    tick_showing(dt);
}

// A request during a running load restarts the countdown, so the two give one result between them.
// An ad loaded earlier is given up at once.
void DesktopAd::start_load(const AdRequest& request, const std::string& ad_unit) {
    if (!net_) return;
    if (destroyed_) return record("refused", "load on a destroyed ad");
    unit_ = ad_unit;
    net_->record({"request", format_, unit_, request.extras, {}});
    loading_ = true;
    loaded_ = false;
    load_left_ = net_->settings.latency;
}

// The event is a member of this ad and is captured by reference, so the delivery must check the
// alive flag before using it. The log entry is built now, with the current unit, but recorded only
// on delivery: a dropped notification leaves no trace in the log.
void DesktopAd::notify(const char* name, AdNotification& event, AdEvent e) {
    if (!net_) return;
    e.sender = this;
    std::weak_ptr<bool> alive = alive_;
    DesktopAdNetwork* net = net_;
    std::string detail = e.message.empty() ? std::string(name) : std::string(name) + ": " + e.message;
    AdLogEntry entry{"notification", format_, unit_, {}, std::move(detail)};
    net->post([alive, net, &event, e, entry] {
        auto live = alive.lock();
        if (!live || !*live) return;
        net->record(entry);
        event.emit(e);
    });
}

void DesktopAd::record(const std::string& what, const std::string& detail) {
    if (net_) net_->record({what, format_, unit_, {}, detail});
}

bool DesktopAd::test() const { return test_ad_ids::is_test_id(unit_) || (net_ && net_->settings.test_mode); }

// Callbacks made earlier hold weak pointers to the old flag, so replacing it cuts them off.
// Setting it false first also covers one that has the old flag locked at this moment.
void DesktopAd::silence() {
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
}

void DesktopAd::click_through() {
    if (!net_) return;
    record("click");
    notify("leaving application", events().on_ad_leaving_application);
    const std::string& link = net_->house_ads().link;
    if (!link.empty()) open_url(link);
}

// The wrapped function usually captures a bare this, so the flag is tested at the time of the
// call, not when the wrapper is made.
std::function<void()> DesktopAd::while_alive(std::function<void()> fn) const {
    std::weak_ptr<bool> alive = alive_;
    return [alive, fn = std::move(fn)] {
        if (auto live = alive.lock(); live && *live) fn();
    };
}

// Banners.

DesktopBanner::DesktopBanner(DesktopAdNetwork& network, const std::string& ad_unit, BannerPlace place)
    : DesktopAd(network, "banner", ad_unit), place_(place) {
    record("create", size_text(place_));
}

DesktopBanner::~DesktopBanner() {
    if (net_ && view_) net_->engine().destroy(*view_);
}

void DesktopBanner::load_ad(const AdRequest& request) { start_load(request, unit_); }

// Before a load completes this only notes the wish; loaded() applies it later. Since hidden_
// starts false, a banner appears after its load without a call to show().
void DesktopBanner::show() {
    if (destroyed_) return record("refused", "show on a destroyed banner");
    hidden_ = false;
    record("show");
    update_view();
}

void DesktopBanner::hide() {
    if (destroyed_) return record("refused", "hide on a destroyed banner");
    hidden_ = true;
    record("hide");
    update_view();
}

// Log records are written directly, so "destroy" is kept while silence() drops the queued
// notifications. A second call does nothing.
void DesktopBanner::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    record("destroy");
    silence();
    if (net_ && view_) net_->engine().destroy(*view_);
}

// The view is built at the first successful load and reused by later ones. update_view() follows
// in both cases, so a hide() made during the load still holds.
void DesktopBanner::loaded() {
    if (!view_)
        view_ = &make_banner_view(net_->view_root(), net_->house_ads(), place_, test(),
                                  while_alive([this] { clicked(); }));
    update_view();
}

void DesktopBanner::clicked() {
    // The page opens over the game and the player comes back to it: opened, left, closed.
    notify("opening", on_ad_opening);
    click_through();
    notify("closed", on_ad_closed);
}

void DesktopBanner::update_view() {
    // All three conditions must agree: a loaded banner that was hidden keeps its view, but
    // inactive, ready for show().
    if (view_) view_->set_active(loaded_ && !hidden_ && !destroyed_);
}

void DesktopBanner::report(std::vector<AdOnScreen>& out) const {
    if (!view_ || !view_->active_in_hierarchy()) return;
    AdOnScreen s{format_, unit_, test()};
    view_rect_dp(*view_, s.x, s.y, s.width, s.height);
    out.push_back(s);
}

// Full-screen ads.

DesktopFullScreenAd::DesktopFullScreenAd(DesktopAdNetwork& network, std::string format, std::string ad_unit, bool video)
    : DesktopAd(network, std::move(format), std::move(ad_unit)), video_(video) {}

DesktopFullScreenAd::~DesktopFullScreenAd() {
    if (net_ && view_.root) net_->engine().destroy(*view_.root);
}

// start_load() clears loaded_, so a show during a reload waits for the new ad instead of using the
// old one. With neither an ad nor a load under way, the call is logged as refused and not
// remembered.
void DesktopFullScreenAd::request_show() {
    if (!net_) return;
    if (destroyed_) return record("refused", "show on a destroyed ad");
    if (loaded_) return open();
    if (loading_) {
        show_when_loaded_ = true;
        return record("show", "when the load completes");
    }
    record("refused", "show with nothing loaded");
}

void DesktopFullScreenAd::loaded() {
    if (!show_when_loaded_) return;
    show_when_loaded_ = false;
    open();
}

// Callers must have checked net_. A refusal returns before loaded_ is cleared, so the ad remains
// available for another show().
void DesktopFullScreenAd::open() {
    if (!net_->take_full_screen(*this)) return record("refused", "show while another ad covers the screen");
    loaded_ = false;  // one showing per load
    showing_ = true;
    rewarded_ = false;
    shown_for_ = 0;
    view_ = make_full_screen_view(net_->view_root(), net_->house_ads(), video_, test(),
                                  while_alive([this] { close(); }), while_alive([this] { click_through(); }));
    record("show");
    notify("opening", events().on_ad_opening);
    // This class does not derive from RewardBasedVideoAd; the cast goes across to the other base
    // of the final object and gives null for an interstitial.
    if (auto* v = dynamic_cast<RewardBasedVideoAd*>(this)) notify("started", v->on_ad_started);
    // A tick of zero length fills in the status text and the close button's state at once, without
    // waiting for the next frame.
    tick_showing(0);
}

// Advances the showing and redraws its status. The 1e-4 slack absorbs error from summing frame
// times: with a 5 s video, 4.99995 s counts as complete.
void DesktopFullScreenAd::tick_showing(float dt) {
    if (!showing_) return;
    shown_for_ += dt;
    const DesktopAdSettings& s = net_->settings;
    std::string status;
    if (video_) {
        // rewarded_ limits the reward to one per showing; open() resets it.
        if (!rewarded_ && shown_for_ + 1e-4f >= s.video_seconds) {
            rewarded_ = true;
            AdEvent e;
            e.reward_type = "coins";
            e.reward_amount = 1;
            if (auto* v = dynamic_cast<RewardBasedVideoAd*>(this)) notify("rewarded", v->on_ad_rewarded, e);
        }
        status = rewarded_ ? "Reward earned" : "Reward in " + whole_seconds(s.video_seconds - shown_for_) + " s";
        // At 1.2 s of a 5 s video the status says "Reward in 4 s" and progress is 0.24. A length
        // of zero would divide by zero, so it counts as finished.
        animate_video(view_, s.video_seconds > 0 ? std::min(1.0f, shown_for_ / s.video_seconds) : 1.0f, shown_for_);
        // A video can be closed at any moment; leaving before the end simply means no reward was
        // queued.
        if (view_.close) view_.close->set_active(true);
    } else {
        // With a delay of 3 s, at 1.5 s the text reads "close in 2 s" and the button stays off.
        const bool offered = shown_for_ + 1e-4f >= s.close_delay;
        status = offered ? "Ad" : "Ad \u00b7 close in " + whole_seconds(s.close_delay - shown_for_) + " s";
        if (view_.close) view_.close->set_active(offered);
    }
    if (view_.status) view_.status->set_text(status);
}

// The showing_ test makes a repeated close harmless. The slot is given back before "closed" is
// queued, so a handler for it finds this ad no longer holding the screen.
void DesktopFullScreenAd::close() {
    if (!showing_ || !net_) return;
    showing_ = false;
    if (view_.root) net_->engine().destroy(*view_.root);
    view_ = {};
    net_->give_back_full_screen(*this);
    record("close", video_ ? (rewarded_ ? "watched to the end" : "closed early") : "");
    notify("closed", events().on_ad_closed);
}

void DesktopFullScreenAd::report(std::vector<AdOnScreen>& out) const {
    if (!showing_ || !view_.root) return;
    AdOnScreen s{format_, unit_, test()};
    view_rect_dp(*view_.root, s.x, s.y, s.width, s.height);
    if (video_) s.seconds_left = std::max(0.0f, net_->settings.video_seconds - shown_for_);
    s.close_offered = view_.close && view_.close->active_self();
    s.rewarded = rewarded_;
    out.push_back(s);
}

DesktopInterstitial::DesktopInterstitial(DesktopAdNetwork& network, const std::string& ad_unit)
    : DesktopFullScreenAd(network, "interstitial", ad_unit, false) {
    record("create");
}

void DesktopInterstitial::load_ad(const AdRequest& request) { start_load(request, unit_); }

void DesktopInterstitial::show() { request_show(); }

// Unlike close(), taking down a visible ad here logs no "close" and queues no "closed"
// notification, but the full-screen slot must still be returned or it would stay taken.
void DesktopInterstitial::destroy() {
    if (destroyed_) return;
    if (showing_ && net_) {
        showing_ = false;
        if (view_.root) net_->engine().destroy(*view_.root);
        view_ = {};
        net_->give_back_full_screen(*this);
    }
    destroyed_ = true;
    loaded_ = false;
    record("destroy");
    silence();
}

// The unit starts empty and arrives with each load_ad() call.
DesktopRewardedVideo::DesktopRewardedVideo(DesktopAdNetwork& network)
    : DesktopFullScreenAd(network, "rewarded", "", true) {}

void DesktopRewardedVideo::load_ad(const AdRequest& request, const std::string& ad_unit_id) {
    // A new load replaces one still running; what is on screen plays on.
    start_load(request, ad_unit_id);
}

void DesktopRewardedVideo::show() { request_show(); }

}  // namespace sky::platform
