#include "game/screens.h"

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/services/device.h"
#include "engine/services/store.h"
#include "engine/services/url_opener.h"
#include "hub/optional_components.h"
#include "game/settings_menu.h"
#include "helicopter/follow_target_camera.h"
#include "helicopter/helicopter_controller.h"
#include "hub/game_actions.h"
#include "hub/children.h"
#include "hub/showing.h"
#include "hub/start_markers.h"
#include "hub/stored_keys.h"
#include "missions/placement.h"
#include "platform/minimap.h"
#include "platform/settings/binding_button.h"

namespace sky::game {

using hub::set_showing;
using hub::showing;

void Screens::Home() {
    show_main_menu();
    leave_flight();
}

void Screens::show_main_menu() {
    Engine& engine = hub_.engine();
    engine.time().set_time_scale(1);
    set_showing(hub_.MainMenuPanel, true);
    set_showing(hub_.GamePlay, false);
    set_showing(Pause_Panel, false);
    Sound();
    calls_.call("CloseGarage");
    set_showing(hub_.RespawnAfterCrash, false);
    hub_.cancel_invoke("Timer_Start");
    if (showing(hub_.M_failed_Panel)) set_showing(hub_.M_failed_Panel, false);
    else if (showing(hub_.M_complete_Panel)) set_showing(hub_.M_complete_Panel, false);
    if (hub_.CurrentMission) engine.destroy(*hub_.CurrentMission);
    hub::GameHub::mission_continue = false;
    calls_.call("DeActiveInMissionCounter");
}

// Home ends every road that was under way: nothing it scheduled runs later over the menu, none
// of its screens stays up, and no helicopter flies on under the menu on held keys. What the cut
// routines and calls would have undone is undone here: the fade's respawn switches the chase
// camera back on, the missions list's loading closes the list. (The rest goes with the
// helicopter, the mission environment or the next Play.)
void Screens::leave_flight() {
    hub_.cancel_invoke();
    hub_.stop_all_routines();
    for (const Ref<GameObject>* screen : {&Quit_Panel, &hub_.mission_Assign_panel, &hub_.LoadingPanel,
                                          &hub_.Missions_Panel, &Rate_us_popup_panel, &hub_.blackScreen})
        set_showing(*screen, false);
    set_chase_camera(true);
    calls_.show_minimap(false);
    remove_helicopter();
}

void Screens::remove_helicopter() {
    if (!hub_.Player) return;
    if (auto& controller = flight_.helicopterController) {
        controller->DestroyRagDoll();
        // The old helicopter gets no more commands, even in the steps before it is gone.
        hub_.KeyPressed.unsubscribe_owner(controller.get());
    }
    // Out of the physics world now, so a new copy never meets it.
    hub_.Player->set_active(false);
    hub_.engine().destroy(*hub_.Player);
    hub_.Player.reset();
    flight_.helicopterController.reset();
    calls_.call("resetRope");
}

void Screens::Play() {
    calls_.click();
    // On a locked page PLAY would fly the helicopter chosen before: say why nothing flies.
    if (showing(hub_.VehicleSelectionPanel) && calls_.garage_refuses_play()) return;
    remove_helicopter();
    set_showing(hub_.LoadingPanel, true);
    calls_.call("CloseGarage");
    set_showing(hub_.VehicleSelectionPanel, false);

    Engine& engine = hub_.engine();
    int k = engine.store().get_int(hub::keys::LastMissionplayed, 0);
    Vec3 marker{0, 0, 0};
    if (!hub::marker_position(hub_.M_Assign_obj, k, marker)) {
        Log::error("canvas_handler: no start marker " + std::to_string(k) + " in M_Assign_obj; starting at marker 0");
        hub::marker_position(hub_.M_Assign_obj, 0, marker);
    }
    Vec3 spawn = marker + missions::behind_marker;
    if (position_to_creat) position_to_creat->transform().set_position(spawn);
    lookatastart = marker;

    int p = engine.store().get_int(hub::keys::PlayerNo, 0);
    const int n = static_cast<int>(Player_to_creat.size());
    if (n > 0 && (p < 0 || p >= n || !Player_to_creat[p])) {
        Log::error("canvas_handler: no flight template " + std::to_string(p) + "; flying template 0");
        p = 0;
    }
    if (n > 0 && Player_to_creat[p]) {
        GameObject& copy = engine.instantiate(*Player_to_creat[p], spawn, quat_identity());
        hub_.Player.reset(&copy);
        flight_.helicopterController.reset(copy.get_component<helicopter::HelicopterController>());
    } else {
        Log::error("canvas_handler: Player_to_creat holds no flight template");
    }
    calls_.call("ResetHealth");
    calls_.call("ResetWater");
    calls_.arm_weapon_buttons();
    if (GameObject* drawing = hub::child_of(hub_.MiniMap, 0))
        if (auto* map = drawing->get_component<platform::Minimap>()) map->set_target(hub_.Player.get());
    hub_.cancel_invoke("LoadingOff");
    hub_.invoke("LoadingOff", 3);
}

void Screens::LoadingOff() {
    if (hub_.Player) missions::face_level(*hub_.Player, lookatastart);
    set_showing(hub_.GamePlay, true);
    set_showing(hub_.LoadingPanel, false);
    if (MainCamera)
        if (auto* chase = MainCamera->get_component<helicopter::FollowTargetCamera>()) chase->Target = hub_.Player;
    StartTimer();
    show_start_markers(true);
    calls_.show_minimap(true);
    set_showing(hub_.MissionsBtn, true);
    set_showing(hub_.LightOn, true);
    calls_.call("Blinker");
    hub::call_if_present(hub_.engine(), "AdmobManager", "HideBannerAd");
}

void Screens::DummyLoadingOff() {
    calls_.call("CloseMissionsPanel");
    set_showing(hub_.LoadingPanel, false);
}

void Screens::show_start_markers(bool on) {
    for (const auto& marker : hub_.M_Assign_obj) set_showing(marker, on);
    if (on) markers_shown_step_ = hub_.engine().time().fixed_step_count();
}

// A marker that came back around the helicopter, or one met while an outcome screen is up, is
// not entered: the helicopter has to leave it and fly in again.
bool Screens::start_marker_enterable() const {
    if (showing(hub_.M_complete_Panel) || showing(hub_.M_failed_Panel)) return false;
    return hub_.engine().time().fixed_step_count() > markers_shown_step_ + 2;
}

// The chase rig may sit on the camera itself or on one of its parents.
void Screens::set_chase_camera(bool on) {
    for (GameObject* o = MainCamera.get(); o; o = o->parent()) {
        if (auto* chase = o->get_component<helicopter::FollowTargetCamera>()) {
            chase->set_enabled(on);
            return;
        }
    }
}

void Screens::Pause_Resume() {
    calls_.click();
    Engine& engine = hub_.engine();
    if (showing(Pause_Panel)) {
        engine.time().set_time_scale(1);
        set_showing(Pause_Panel, false);
        set_showing(hub_.GamePlay, true);
        calls_.show_minimap(true);
        Sound();
    } else {
        engine.time().set_time_scale(0);
        set_showing(Pause_Panel, true);
        set_showing(hub_.GamePlay, false);
        calls_.show_minimap(false);
        AudioSystem::of(engine).set_listener_volume(0);
    }
}

void Screens::Quit() {
    if (showing(Quit_Panel)) {
        set_showing(Quit_Panel, false);
        // Over the pause screen the game stays paused: the prompt returns to it.
        if (!showing(Pause_Panel)) hub_.engine().time().set_time_scale(1);
        if (showing(hub_.GamePlay)) calls_.show_minimap(true);
    } else {
        set_showing(Quit_Panel, true);
        hub_.engine().time().set_time_scale(0);
        calls_.show_minimap(false);
    }
    calls_.click();
}

// The store is closed when the engine shuts down after this frame, with every write already on disk.
void Screens::Quit_Yes() {
    calls_.click();
    hub_.engine().device().request_quit();
}

void Screens::Sound() {
    bool on = hub_.engine().store().get_int(hub::keys::AudioVolume, 1) != 0;
    AudioSystem::of(hub_.engine()).set_listener_volume(on ? 1.0f : 0.0f);
    set_showing(SoundOn, on);
}

void Screens::SoundSetting() {
    Store& store = hub_.engine().store();
    int stored = store.get_int(hub::keys::AudioVolume, 1);
    store.set_int(hub::keys::AudioVolume, stored == 0 ? 1 : 0);
    Sound();
}

// The consent screen covers the menu until it is answered; the back key must not open the quit
// prompt underneath it.
bool Screens::consent_screen_up() {
    const Component* consent = hub::find_component_by_type(hub_.engine(), "AdsPersonlize");
    return consent && consent->game_object().active_in_hierarchy();
}

void Screens::BackKey() {
    // The settings screen opens over the menu and the pause screen: it closes first.
    if (SettingsMenu::current && SettingsMenu::current->Back()) return;
    // The prompt is on top of whatever screen opened it, so the key closes the prompt first; the
    // rate-us popup, over an outcome screen, goes next, as LATER closes it.
    if (showing(Quit_Panel)) Quit();
    else if (showing(Rate_us_popup_panel)) close_Rate_us_popup();
    else if (showing(Pause_Panel)) Pause_Resume();
    else if (showing(hub_.VehicleSelectionPanel)) Home();
    else if (showing(hub_.Missions_Panel)) calls_.call("CloseMissionsPanel");
    else if (showing(hub_.M_failed_Panel) || showing(hub_.M_complete_Panel)) calls_.call("Continue");
    else if (!showing(hub_.LoadingPanel)) Quit();
}

// Pause as the HUD's pause button does: only in flight, or to resume; never under the quit
// prompt, which returns to the screen that opened it.
bool Screens::pause_toggle_allowed() const {
    const bool settings_open = SettingsMenu::current && SettingsMenu::current->Settings_Panel &&
                               SettingsMenu::current->Settings_Panel->active_in_hierarchy();
    return !showing(Quit_Panel) && !settings_open && (showing(Pause_Panel) || showing(hub_.GamePlay));
}

// PauseKey and SoundKey are the defaults of the player's Pause and Sound bindings.
void Screens::ShortcutKeys() {
    Engine& engine = hub_.engine();
    const Keyboard& keys = engine.keyboard();
    if (platform::BindingButton::busy(engine)) return;  // the key is being bound, not used
    InputBindings& bindings = hub::game_bindings(engine);
    if (!scene_keys_used_) {
        hub::use_scene_key(bindings, hub::action::Pause, PauseKey);
        hub::use_scene_key(bindings, hub::action::Sound, SoundKey);
        scene_keys_used_ = true;
    }
    const std::string_view pause_key = bindings.key_name(hub::action::Pause), sound_key = bindings.key_name(hub::action::Sound);
    if (!pause_key.empty() && keys.went_down(pause_key) && pause_toggle_allowed()) Pause_Resume();
    if (!sound_key.empty() && keys.went_down(sound_key)) SoundSetting();
    const std::string_view pause_button = bindings.pad_name(hub::action::Pause);
    if (!pause_button.empty() && engine.gamepad().went_down(pause_button) && pause_toggle_allowed()) Pause_Resume();
}

void Screens::Rate_us_popup() {
    Store& store = hub_.engine().store();
    int won = store.get_int(hub::keys::GameWon, 0);
    // A count past 4 (an old or edited store) counts as reached, so the popup is not lost.
    if (won >= 4) set_showing(Rate_us_popup_panel, true);
    else store.set_int(hub::keys::GameWon, won + 1);
}

void Screens::close_Rate_us_popup() {
    hub_.engine().store().set_int(hub::keys::GameWon, 0);
    set_showing(Rate_us_popup_panel, false);
}

void Screens::RateUs() {
    calls_.click();
    if (showing(Rate_us_popup_panel)) set_showing(Rate_us_popup_panel, false);
    hub_.engine().store().set_int(hub::keys::StopPopup, 1);
    open_url(RateUsURL);
}

void Screens::MoreGames() { calls_.click(); }

void Screens::Black_screen_off() { set_showing(hub_.blackScreen, false); }

void Screens::StartTimer() { hub_.invoke_repeating("Timer_Start", 1, 1); }

void Screens::Timer_Start() {
    hub_.cancel_invoke("Timer_Start");
    set_showing(FuelBar1, false);
    set_showing(FuelBar2, false);
}

}  // namespace sky::game
