#pragma once
// The screens of the game controller: the main menu, PLAY with the spawn of the helicopter and
// the loading cover, pause, the quit prompt, the sound switch, the back key and the keyboard and
// controller shortcuts, the rate-us popup, the start markers of free flight and the chase camera.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/player_helicopter.h"
#include "hub/game_hub.h"
#include "hub/role_calls.h"

namespace sky::game {

class Screens {
public:
    Screens(hub::GameHub& hub, hub::RoleCalls& calls, PlayerHelicopter& flight)
        : hub_(hub), calls_(calls), flight_(flight) {}

    Ref<GameObject> Pause_Panel, Quit_Panel, Rate_us_popup_panel;
    Ref<GameObject> SoundOn, FuelBar1, FuelBar2;
    // Spawning: the flight templates (garage order), where the copy appears, what it faces.
    std::vector<Ref<GameObject>> Player_to_creat;
    Ref<GameObject> position_to_creat;
    Vec3 lookatastart{0, 0, 0};
    Ref<GameObject> MainCamera;
    // The store page RateUs opens.
    std::string RateUsURL = "https://play.google.com/store/apps/details?id=com.skyhaul.game";
    // Desktop keys for the pause and sound buttons (empty: none).
    std::string PauseKey = "P", SoundKey = "M";

    void Home();
    void Play();
    void LoadingOff();
    void DummyLoadingOff();
    void Pause_Resume();
    void Quit();
    void Quit_Yes();
    void Sound();
    void SoundSetting();
    void Rate_us_popup();
    void close_Rate_us_popup();
    void RateUs();
    void MoreGames();
    void Black_screen_off();
    void StartTimer();
    void Timer_Start();
    // The back key, by priority; called each frame it goes down.
    void BackKey();
    // The desktop keys of the pause and sound buttons and the controller's Start; every frame.
    void ShortcutKeys();
    bool consent_screen_up();
    // Whether P or the controller's Start may pause or resume now (one rule for every input).
    bool pause_toggle_allowed() const;
    void show_main_menu();
    void show_start_markers(bool on);
    // Whether entering a start marker now takes its mission up.
    bool start_marker_enterable() const;
    void set_chase_camera(bool on);

private:
    bool scene_keys_used_ = false;  // PauseKey and SoundKey made the bindings' defaults
    void leave_flight();
    void remove_helicopter();

    hub::GameHub& hub_;
    hub::RoleCalls& calls_;
    PlayerHelicopter& flight_;
    std::int64_t markers_shown_step_ = -100;  // fixed step in which the start markers last came back
};

}  // namespace sky::game
