// canvas_handler: rewarded videos for helicopters and the cash bonus.
#include <string>

#include "ads/admob_manager.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "platform/ads/ad_sdk.h"
#include "engine/services/store.h"
#include "engine/ui/text.h"
#include "game/canvas_handler.h"
#include "game/stored_keys.h"

namespace sky::game {

namespace {
constexpr const char* loading_text = "Loading video\u2026";
constexpr const char* failed_text = "No video right now. Try again later.";
// The manager asks for a Vehicle and then a Fuel video when none is loaded; both go to the one
// video object, so the later load stands for both: its outcome is the one to wait for.
constexpr int loads_per_request = 1;
}  // namespace

void canvas_handler::WatchVideoAdForFreeCar() {
    engine().store().set_int(keys::AdForCar, 1);
    ads::AdmobManager* manager = ads::AdmobManager::instance;
    if (!manager) return;
    listen_to_video(manager->rewardBasedVideo);
    const bool ready = manager->rewardBasedVideo && manager->rewardBasedVideo->is_loaded();
    manager->ShowRewardBasedVideo();
    // Nothing loaded yet: the press starts the loads. Say so, and hold the button until the
    // video plays (as soon as one has loaded) or every load has failed.
    if (!ready && manager->rewardBasedVideo) {
        video_loads_pending_ = loads_per_request;
        video_status(loading_text, false);
    }
}

void canvas_handler::listen_to_video(platform::RewardBasedVideoAd* video) {
    if (video == listened_video_) return;
    if (listened_video_) unlisten_video();
    listened_video_ = video;
    if (!video) return;
    video->on_ad_loaded.subscribe([this](const platform::AdEvent&) {
        if (video_loads_pending_ <= 0) return;  // a load nobody is waiting for
        video_loads_pending_ = 0;
        video_status("", true);
        if (ads::AdmobManager::instance) ads::AdmobManager::instance->ShowRewardBasedVideo();
    }, this);
    video->on_ad_failed_to_load.subscribe([this](const platform::AdEvent&) {
        if (video_loads_pending_ <= 0) return;
        if (--video_loads_pending_ == 0) video_status(failed_text, true);
    }, this);
    video->on_ad_opening.subscribe([this](const platform::AdEvent&) { video_status("", true); }, this);
    // The garage page under the video shows what it paid as soon as it closes.
    video->on_ad_closed.subscribe([this](const platform::AdEvent&) {
        video_status("", true);
        if (showing(VehicleSelectionPanel)) OpenGarage(PlayerToSelect);
    }, this);
}

void canvas_handler::unlisten_video() {
    if (!listened_video_) return;
    auto& v = *listened_video_;
    for (platform::AdNotification* n : {&v.on_ad_loaded, &v.on_ad_failed_to_load, &v.on_ad_opening, &v.on_ad_closed})
        n->unsubscribe_owner(this);
    listened_video_ = nullptr;
}

void canvas_handler::video_status(const std::string& text, bool button_on) {
    if (VideoStatus) {
        VideoStatus->set_text(text);
        set_showing(Ref<GameObject>(&VideoStatus->game_object()), !text.empty());
    }
    if (auto* button = VideoButton ? VideoButton->get_component<Button>() : nullptr) button->set_interactable(button_on);
}

void canvas_handler::RewardForCar() {
    Store& store = engine().store();
    store.set_int(keys::VideosWatched, keys::progress_plus(store.get_int(keys::VideosWatched, 0), 1));
    if (ads::AdmobManager::instance) ads::AdmobManager::instance->RequestRewardedVideo("Vehicle");
}

void canvas_handler::CashAfterVideoAd() {
    Store& store = engine().store();
    store.set_int(keys::Cash, keys::progress_plus(store.get_int(keys::Cash, 100), 500));
    const std::string cash = std::to_string(keys::progress_value(store.get_int(keys::Cash, 100))) + " $";
    if (TotalCashIncarSelection) TotalCashIncarSelection->set_text(cash);
    if (TotalCash) TotalCash->set_text(cash);
}

}  // namespace sky::game
