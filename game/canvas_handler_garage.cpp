// The garage of canvas_handler: browsing the helicopters, their stats and locks, selection.
// Nothing is spent: a helicopter is available once the lifetime cash or the videos watched reach
// its threshold, recomputed every time its page is drawn.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/services/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/canvas_handler.h"
#include "game/optional_components.h"
#include "game/stored_keys.h"
#include "platform/animated_text.h"

namespace sky::game {
namespace {

// A label missing from the scene is skipped, so the page draws whatever parts it has.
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

void canvas_handler::GoToGarage() {
    click();
    set_showing(MainMenuPanel, false);
    set_showing(VehicleSelectionPanel, true);
    // The fallback of 100 has to match the other reads of Cash, in OpenGarage and in the rewards,
    // or a fresh store would show one balance here and unlock by another.
    set_text(TotalCashIncarSelection, std::to_string(keys::progress_value(engine().store().get_int(keys::Cash, 100))) + " $");
    OpenGarage(PlayerToSelect);
    call_if_present(engine(), "XPR_Manager", "ResetMainBanners");
}

// Draws page No but shows the model at PlayerToSelect, so callers pass the two equal. Models of
// other pages are not hidden here: Next and Previous hide the old one before they move the index.
void canvas_handler::OpenGarage(int No) {
    const int n = static_cast<int>(DummyHelicopters.size());
    if (n > 0 && (PlayerToSelect < 0 || PlayerToSelect >= n)) {
        // A stored selection from a build with more helicopters.
        Log::error("canvas_handler: no helicopter " + std::to_string(PlayerToSelect) + " in the garage; showing 0");
        // A page number that was just the stale selection follows it to 0; otherwise the stats
        // would describe a helicopter the garage does not have.
        if (No == PlayerToSelect) No = 0;
        PlayerToSelect = 0;
    }
    if (PlayerToSelect >= 0 && PlayerToSelect < n) set_showing(DummyHelicopters[PlayerToSelect], true);
    set_showing(Lock, false);

    // Wide enough that no page number a binding passes can overflow.
    const long long no = No;
    // Stats grow in a straight line with the page: page 3 gives speed 60 + 45 = 105 and engine
    // 7500 + 4500 = 12000, which fill the bars to 105/200 = 0.525 and 12000/22000, about 0.55.
    set_text(SpeedStat, std::to_string(60 + 15 * no));
    set_text(EngineStat, std::to_string(7500 + 1500 * no));
    set_fill(SpeedStatImg, static_cast<float>(60 + 15 * no) / 200.0f);
    set_fill(EngineStatImg, static_cast<float>(7500 + 1500 * no) / 22000.0f);
    if (No >= 0 && No < static_cast<int>(HelicopterNames.size())) set_text(HelicopterName, HelicopterNames[No]);

    const int cash = keys::progress_value(engine().store().get_int(keys::Cash, 100));
    const int videos = keys::progress_value(engine().store().get_int(keys::VideosWatched, 0));
    // Falling short of both thresholds is what locks a page, so reaching either one opens it. Page
    // 3 opens at 4500 $ or at 30 videos.
    const bool locked = cash < 1500 * no && videos < 10 * no;
    set_showing(Lock, locked);
    set_showing(GarageObj, true);
    set_showing(VehicleSelectionPanel, true);

    if (!locked) {
        set_showing(SelectPlayerBtn, true);
        animate(PriceTxt, "hit select button");
        return;
    }
    set_showing(SelectPlayerBtn, false);
    animate(PriceTxt, "Get " + std::to_string(1500 * no) + " $ to unlock");
    // The page number with a "0" written after it is the same 10 * no the lock tests: page 3 reads
    // "30".
    set_text(VideosToWatch, "Watch " + std::to_string(No) + "0 videos to unlock");
    set_text(VideosWatched, std::to_string(videos) + "/" + std::to_string(No) + "0");
    // A locked page past 0 has fewer videos than its threshold, so the share stays below 1: 12
    // videos on page 3 give 12/30 = 0.4.
    ValueToMinus = static_cast<float>(videos) / static_cast<float>(10 * no);
    set_fill(VideosFillImg, ValueToMinus);
}

// Shares the status line with OpenGarage, so the next page drawn replaces this message.
void canvas_handler::say_locked() {
    animate(PriceTxt, "This helicopter is locked: unlock it or pick another");
}

void canvas_handler::CloseGarage() {
    set_showing(VehicleSelectionPanel, false);
    set_showing(GarageObj, false);
}

void canvas_handler::Next() {
    click();
    const int n = static_cast<int>(DummyHelicopters.size());
    if (n == 0) return;
    if (PlayerToSelect >= 0 && PlayerToSelect < n) set_showing(DummyHelicopters[PlayerToSelect], false);
    // Wraps from the last page to the first: with 4 helicopters, 3 goes to 0.
    PlayerToSelect = PlayerToSelect >= n - 1 ? 0 : PlayerToSelect + 1;
    OpenGarage(PlayerToSelect);
}

void canvas_handler::Previous() {
    click();
    const int n = static_cast<int>(DummyHelicopters.size());
    if (n == 0) return;
    if (PlayerToSelect >= 0 && PlayerToSelect < n) set_showing(DummyHelicopters[PlayerToSelect], false);
    // Wraps from page 0 to the last. An index still too large after the step is put back to 0 by
    // OpenGarage.
    PlayerToSelect = PlayerToSelect <= 0 ? n - 1 : PlayerToSelect - 1;
    OpenGarage(PlayerToSelect);
}

void canvas_handler::SelectPlayer() {
    play_sound(btn_click, 0.7f);
    // Stores the index of the model on show; OpenGarage offers the select button on unlocked pages
    // only.
    engine().store().set_int(keys::PlayerNo, PlayerToSelect);
    animate(PriceTxt, "Player selected. Hit play button");
}

void canvas_handler::ResetCar() { click(); }

}  // namespace sky::game
