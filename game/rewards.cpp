#include "game/rewards.h"

#include <string>

#include "ads/admob_manager.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "platform/ads/ad_sdk.h"
#include "engine/services/store.h"
#include "engine/ui/text.h"
#include "hub/progress_rules.h"
#include "hub/showing.h"
#include "hub/stored_keys.h"

namespace sky::game {

namespace {
constexpr const char* loading_text = "Loading video\u2026";
constexpr const char* failed_text = "No video right now. Try again later.";
// The manager asks for a Vehicle and then a Fuel video when none is loaded; both go to the one
// video object, so the later load stands for both: its outcome is the one to wait for.
constexpr int loads_per_request = 1;
}  // namespace

void Rewards::WatchVideoAdForFreeCar() {
    hub_.engine().store().set_int(hub::keys::AdForCar, 1);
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

void Rewards::listen_to_video(platform::RewardBasedVideoAd* video) {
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
        if (hub::showing(hub_.VehicleSelectionPanel)) calls_.call("OpenGarage", MethodArg{hub_.PlayerToSelect});
    }, this);
}

void Rewards::unlisten_video() {
    if (!listened_video_) return;
    auto& v = *listened_video_;
    for (platform::AdNotification* n : {&v.on_ad_loaded, &v.on_ad_failed_to_load, &v.on_ad_opening, &v.on_ad_closed})
        n->unsubscribe_owner(this);
    listened_video_ = nullptr;
}

void Rewards::video_status(const std::string& text, bool button_on) {
    if (VideoStatus) {
        VideoStatus->set_text(text);
        hub::set_showing(Ref<GameObject>(&VideoStatus->game_object()), !text.empty());
    }
    if (auto* button = VideoButton ? VideoButton->get_component<Button>() : nullptr) button->set_interactable(button_on);
}

void Rewards::RewardForCar() {
    hub::award_video(hub_.engine().store());
    if (ads::AdmobManager::instance) ads::AdmobManager::instance->RequestRewardedVideo("Vehicle");
}

void Rewards::CashAfterVideoAd() {
    const std::string cash = std::to_string(hub::award_cash_bonus(hub_.engine().store())) + " $";
    if (hub_.TotalCashIncarSelection) hub_.TotalCashIncarSelection->set_text(cash);
    if (hub_.TotalCash) hub_.TotalCash->set_text(cash);
}

}  // namespace sky::game
