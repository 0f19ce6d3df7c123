// The screens of canvas_handler: main menu, play and the loading cover, pause, the quit prompt,
// the sound switch, the back key and the rate-us popup.
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/services/device.h"
#include "engine/services/store.h"
#include "engine/services/url_opener.h"
#include "game/canvas_handler.h"
#include "game/optional_components.h"
#include "missions/placement.h"
#include "game/stored_keys.h"
#include "helicopter/follow_target_camera.h"
#include "helicopter/helicopter_controller.h"
#include "platform/minimap.h"

namespace sky::game {

void canvas_handler::Home() {
    show_main_menu();
    leave_flight();
}

void canvas_handler::show_main_menu() {
    engine().time().set_time_scale(1);
    set_showing(MainMenuPanel, true);
    set_showing(GamePlay, false);
    set_showing(Pause_Panel, false);
    Sound();
    CloseGarage();
    set_showing(RespawnAfterCrash, false);
    cancel_invoke("Timer_Start");
    if (showing(M_failed_Panel)) set_showing(M_failed_Panel, false);
    else if (showing(M_complete_Panel)) set_showing(M_complete_Panel, false);
    if (CurrentMission) engine().destroy(*CurrentMission);
    mission_continue = false;
    DeActiveInMissionCounter();
}

// Home ends every road that was under way: nothing it scheduled runs later over the menu, none
// of its screens stays up, and no helicopter flies on under the menu on held keys. What the cut
// routines and calls would have undone is undone here: the fade's respawn switches the chase
// camera back on, the missions list's loading closes the list. (The rest goes with the
// helicopter, the mission environment or the next Play.)
void canvas_handler::leave_flight() {
    cancel_invoke();
    stop_all_routines();
    for (const Ref<GameObject>* screen :
         {&Quit_Panel, &mission_Assign_panel, &LoadingPanel, &Missions_Panel, &Rate_us_popup_panel, &blackScreen})
        set_showing(*screen, false);
    set_chase_camera(true);
    HideMiniMap();
    remove_helicopter();
}

void canvas_handler::remove_helicopter() {
    if (!Player) return;
    if (helicopterController) {
        helicopterController->DestroyRagDoll();
        // The old helicopter gets no more commands, even in the steps before it is gone.
        KeyPressed.unsubscribe_owner(helicopterController.get());
    }
    // Out of the physics world now, so a new copy never meets it.
    Player->set_active(false);
    engine().destroy(*Player);
    Player.reset();
    helicopterController.reset();
    resetRope();
}

bool canvas_handler::marker_position(int k, Vec3& out) const {
    if (k < 0 || k >= static_cast<int>(M_Assign_obj.size()) || !M_Assign_obj[k]) return false;
    out = M_Assign_obj[k]->transform().position();
    return true;
}

void canvas_handler::Play() {
    click();
    // On a locked page PLAY would fly the helicopter chosen before: say why nothing flies.
    if (showing(VehicleSelectionPanel) && showing(Lock)) {
        say_locked();
        return;
    }
    remove_helicopter();
    set_showing(LoadingPanel, true);
    CloseGarage();
    set_showing(VehicleSelectionPanel, false);

    int k = engine().store().get_int(keys::LastMissionplayed, 0);
    Vec3 marker{0, 0, 0};
    if (!marker_position(k, marker)) {
        Log::error("canvas_handler: no start marker " + std::to_string(k) + " in M_Assign_obj; starting at marker 0");
        marker_position(0, marker);
    }
    Vec3 spawn = marker + missions::behind_marker;
    if (position_to_creat) position_to_creat->transform().set_position(spawn);
    lookatastart = marker;

    int p = engine().store().get_int(keys::PlayerNo, 0);
    const int n = static_cast<int>(Player_to_creat.size());
    if (n > 0 && (p < 0 || p >= n || !Player_to_creat[p])) {
        Log::error("canvas_handler: no flight template " + std::to_string(p) + "; flying template 0");
        p = 0;
    }
    if (n > 0 && Player_to_creat[p]) {
        GameObject& copy = engine().instantiate(*Player_to_creat[p], spawn, quat_identity());
        Player.reset(&copy);
        helicopterController.reset(copy.get_component<helicopter::HelicopterController>());
    } else {
        Log::error("canvas_handler: Player_to_creat holds no flight template");
    }
    ResetHealth();
    ResetWater();
    arm_weapon_buttons();
    if (MiniMap && MiniMap->child_count() > 0)
        if (auto* map = MiniMap->child(0)->get_component<platform::Minimap>()) map->set_target(Player.get());
    cancel_invoke("LoadingOff");
    invoke("LoadingOff", 3);
}

void canvas_handler::LoadingOff() {
    if (Player) missions::face_level(*Player, lookatastart);
    set_showing(GamePlay, true);
    set_showing(LoadingPanel, false);
    if (MainCamera)
        if (auto* chase = MainCamera->get_component<helicopter::FollowTargetCamera>()) chase->Target = Player;
    StartTimer();
    show_start_markers(true);
    ShowMiniMap();
    set_showing(MissionsBtn, true);
    set_showing(LightOn, true);
    Blinker();
    call_if_present(engine(), "AdmobManager", "HideBannerAd");
}

void canvas_handler::DummyLoadingOff() {
    CloseMissionsPanel();
    set_showing(LoadingPanel, false);
}

void canvas_handler::show_start_markers(bool on) {
    for (const auto& marker : M_Assign_obj) set_showing(marker, on);
    if (on) markers_shown_step_ = engine().time().fixed_step_count();
}

// A marker that came back around the helicopter, or one met while an outcome screen is up, is
// not entered: the helicopter has to leave it and fly in again.
bool canvas_handler::start_marker_enterable() const {
    if (showing(M_complete_Panel) || showing(M_failed_Panel)) return false;
    return engine().time().fixed_step_count() > markers_shown_step_ + 2;
}

void canvas_handler::Pause_Resume() {
    click();
    if (showing(Pause_Panel)) {
        engine().time().set_time_scale(1);
        set_showing(Pause_Panel, false);
        set_showing(GamePlay, true);
        ShowMiniMap();
        Sound();
    } else {
        engine().time().set_time_scale(0);
        set_showing(Pause_Panel, true);
        set_showing(GamePlay, false);
        HideMiniMap();
        AudioSystem::of(engine()).set_listener_volume(0);
    }
}

void canvas_handler::Quit() {
    if (showing(Quit_Panel)) {
        set_showing(Quit_Panel, false);
        // Over the pause screen the game stays paused: the prompt returns to it.
        if (!showing(Pause_Panel)) engine().time().set_time_scale(1);
        if (showing(GamePlay)) ShowMiniMap();
    } else {
        set_showing(Quit_Panel, true);
        engine().time().set_time_scale(0);
        HideMiniMap();
    }
    click();
}

// The store is closed when the engine shuts down after this frame, with every write already on disk.
void canvas_handler::Quit_Yes() {
    click();
    engine().device().request_quit();
}

void canvas_handler::Sound() {
    bool on = engine().store().get_int(keys::AudioVolume, 1) != 0;
    AudioSystem::of(engine()).set_listener_volume(on ? 1.0f : 0.0f);
    set_showing(SoundOn, on);
}

void canvas_handler::SoundSetting() {
    int stored = engine().store().get_int(keys::AudioVolume, 1);
    engine().store().set_int(keys::AudioVolume, stored == 0 ? 1 : 0);
    Sound();
}

void canvas_handler::BackKey() {
    // The prompt is on top of whatever screen opened it, so the key closes the prompt first; the
    // rate-us popup, over an outcome screen, goes next, as LATER closes it.
    if (showing(Quit_Panel)) Quit();
    else if (showing(Rate_us_popup_panel)) close_Rate_us_popup();
    else if (showing(Pause_Panel)) Pause_Resume();
    else if (showing(VehicleSelectionPanel)) Home();
    else if (showing(Missions_Panel)) CloseMissionsPanel();
    else if (showing(M_failed_Panel) || showing(M_complete_Panel)) Continue();
    else if (!showing(LoadingPanel)) Quit();
}

// Pause as the HUD's pause button does: only in flight, or to resume; never under the quit
// prompt, which returns to the screen that opened it.
bool canvas_handler::pause_toggle_allowed() const {
    return !showing(Quit_Panel) && (showing(Pause_Panel) || showing(GamePlay));
}

void canvas_handler::ShortcutKeys() {
    const Keyboard& keys = engine().keyboard();
    if (!PauseKey.empty() && keys.went_down(PauseKey) && pause_toggle_allowed()) Pause_Resume();
    if (!SoundKey.empty() && keys.went_down(SoundKey)) SoundSetting();
}

void canvas_handler::Rate_us_popup() {
    int won = engine().store().get_int(keys::GameWon, 0);
    // A count past 4 (an old or edited store) counts as reached, so the popup is not lost.
    if (won >= 4) set_showing(Rate_us_popup_panel, true);
    else engine().store().set_int(keys::GameWon, won + 1);
}

void canvas_handler::close_Rate_us_popup() {
    engine().store().set_int(keys::GameWon, 0);
    set_showing(Rate_us_popup_panel, false);
}

void canvas_handler::RateUs() {
    click();
    if (showing(Rate_us_popup_panel)) set_showing(Rate_us_popup_panel, false);
    engine().store().set_int(keys::StopPopup, 1);
    open_url(RateUsURL);
}

void canvas_handler::MoreGames() { click(); }

void canvas_handler::Black_screen_off() { set_showing(blackScreen, false); }

void canvas_handler::Beep_sound() { play_sound(Beep, 0.25f); }

void canvas_handler::StartTimer() { invoke_repeating("Timer_Start", 1, 1); }

void canvas_handler::Timer_Start() {
    cancel_invoke("Timer_Start");
    set_showing(FuelBar1, false);
    set_showing(FuelBar2, false);
}

}  // namespace sky::game
