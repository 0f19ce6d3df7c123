// canvas_handler: rewarded videos for helicopters and the cash bonus.
#include <string>

#include "ads/admob_manager.h"
#include "engine/engine.h"
#include "engine/services/store.h"
#include "engine/ui/text.h"
#include "game/canvas_handler.h"
#include "game/stored_keys.h"

namespace sky::game {

void canvas_handler::WatchVideoAdForFreeCar() {
    engine().store().set_int(keys::AdForCar, 1);
    if (ads::AdmobManager::instance) ads::AdmobManager::instance->ShowRewardBasedVideo();
}

void canvas_handler::RewardForCar() {
    Store& store = engine().store();
    store.set_int(keys::VideosWatched, keys::progress_plus(store.get_int(keys::VideosWatched, 0), 1));
    // The garage page on screen keeps its counter until a page is drawn again.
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
