/*
 * Runs the helicopter selection screen. Next and Previous hide the helicopter on show, move
 * hub_.PlayerToSelect round the list and hand the new index to OpenGarage, which redraws the page:
 * stats, name, lock, and either the select button or the unlock progress. The lock is worked out
 * from the store on each redraw, so newly earned cash or videos show up only once the page is
 * drawn again. SelectPlayer writes the choice to the store, and garage_refuses_play goes by the
 * Lock object as the last redraw left it.
 */
#include "game/garage.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/services/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "hub/optional_components.h"
#include "hub/progress_rules.h"
#include "hub/showing.h"
#include "hub/stored_keys.h"
#include "platform/animated_text.h"

namespace sky::game {
namespace {

using hub::set_showing;
using hub::showing;

void set_text(const Ref<Text>& text, std::string value) {
    if (text) text->set_text(std::move(value));
}

void set_fill(const Ref<Image>& image, float fill) {
    if (image) image->set_fill_amount(fill);
}

// The status line types itself out when it carries the animation; a plain label just shows it.
void animate(const Ref<Text>& text, std::string value) {
    if (!text) return;
    if (auto* anim = text->game_object().get_component<platform::AnimatedText>()) {
        anim->set_text(std::move(value));
        anim->play();
    } else {
        text->set_text(std::move(value));
    }
}

}  // namespace

void Garage::GoToGarage() {
    calls_.click();
    set_showing(hub_.MainMenuPanel, false);
    set_showing(hub_.VehicleSelectionPanel, true);
    set_text(hub_.TotalCashIncarSelection, std::to_string(hub::cash(hub_.engine().store())) + " $");
    OpenGarage(hub_.PlayerToSelect);
    hub::call_if_present(hub_.engine(), "XPR_Manager", "ResetMainBanners");
}

void Garage::OpenGarage(int No) {
    int& shown = hub_.PlayerToSelect;
    const int n = static_cast<int>(DummyHelicopters.size());
    if (n > 0 && (shown < 0 || shown >= n)) {
        // A stored selection from a build with more helicopters.
        Log::error("canvas_handler: no helicopter " + std::to_string(shown) + " in the garage; showing 0");
        // Compared before shown is reset: a call for the stale index itself has to follow it to 0,
        // while a call for another page keeps its own number.
        if (No == shown) No = 0;
        shown = 0;
    }
    if (shown >= 0 && shown < n) set_showing(DummyHelicopters[shown], true);
    set_showing(Lock, false);

    // Wide enough that no page number a binding passes can overflow.
    const long long no = No;
    // For No = 2 the texts read 90 and 10500, and the bars below fill to 90 / 200 = 0.45 and 10500
    // / 22000, about 0.48.
    set_text(SpeedStat, std::to_string(60 + 15 * no));
    set_text(EngineStat, std::to_string(7500 + 1500 * no));
    set_fill(SpeedStatImg, static_cast<float>(60 + 15 * no) / 200.0f);
    set_fill(EngineStatImg, static_cast<float>(7500 + 1500 * no) / 22000.0f);
    if (No >= 0 && No < static_cast<int>(HelicopterNames.size())) set_text(HelicopterName, HelicopterNames[No]);

    const Store& store = hub_.engine().store();
    const int videos = hub::videos_watched(store);
    const bool locked = !hub::helicopter_unlocked(store, No);
    set_showing(Lock, locked);
    set_showing(GarageObj, true);
    set_showing(hub_.VehicleSelectionPanel, true);

    // An unlocked page returns early, so the video texts, the bar and ValueToMinus keep what the
    // last locked page wrote.
    if (!locked) {
        set_showing(SelectPlayerBtn, true);
        animate(PriceTxt, "hit select button");
        return;
    }
    set_showing(SelectPlayerBtn, false);
    animate(PriceTxt, "Get " + std::to_string(hub::unlock_cash(No)) + " $ to unlock");
    set_text(VideosToWatch, "Watch " + std::to_string(No) + "0 videos to unlock");
    set_text(VideosWatched, std::to_string(videos) + "/" + std::to_string(No) + "0");
    ValueToMinus = static_cast<float>(videos) / static_cast<float>(hub::unlock_videos(No));
    set_fill(VideosFillImg, ValueToMinus);
}

bool Garage::garage_refuses_play() {
    if (!showing(Lock)) return false;
    animate(PriceTxt, "Locked: unlock it or pick another one");
    return true;
}

void Garage::CloseGarage() {
    set_showing(hub_.VehicleSelectionPanel, false);
    set_showing(GarageObj, false);
}

void Garage::Next() {
    calls_.click();
    const int n = static_cast<int>(DummyHelicopters.size());
    if (n == 0) return;
    int& shown = hub_.PlayerToSelect;
    // The old helicopter must be hidden while shown still names it; OpenGarage only switches the
    // new one on.
    if (shown >= 0 && shown < n) set_showing(DummyHelicopters[shown], false);
    // With five helicopters 4 wraps to 0, and so does a stale index past the end.
    shown = shown >= n - 1 ? 0 : shown + 1;
    OpenGarage(shown);
}

void Garage::Previous() {
    calls_.click();
    const int n = static_cast<int>(DummyHelicopters.size());
    if (n == 0) return;
    int& shown = hub_.PlayerToSelect;
    if (shown >= 0 && shown < n) set_showing(DummyHelicopters[shown], false);
    // With five helicopters 0 wraps to 4, as does a negative index.
    shown = shown <= 0 ? n - 1 : shown - 1;
    OpenGarage(shown);
}

void Garage::SelectPlayer() {
    calls_.click(0.7f);
    // Browsing changes only the hub's PlayerToSelect; this puts it in the store.
    hub_.engine().store().set_int(hub::keys::PlayerNo, hub_.PlayerToSelect);
    animate(PriceTxt, "Player selected. Hit play button");
}

void Garage::ResetCar() { calls_.click(); }

}  // namespace sky::game
