#pragma once
// canvas_handler: the one scene component that runs the game. It owns every screen, spawns the
// player's helicopter, plays the interface sounds, builds the flight input each fixed step and is
// the hub the other components reach through `instance`. Its operations are split by role:
//   canvas_handler.cpp          statics, fields, creation, start, the per-frame work
//   canvas_handler_screens.cpp  menu, play, loading, pause, quit prompt, sound, rate-us
//   canvas_handler_garage.cpp   helicopter browsing and selection
//   canvas_handler_hud.cpp      altitude, minimap, lights
//   canvas_handler_missions.cpp missions list, outcome screens, mission sounds and resets
//   canvas_handler_water.cpp    the fall into water, the fade and the respawn
//   canvas_handler_mission_flow.cpp  briefing, start, objectives, outcome, AI helicopter health
//   canvas_handler_rope.cpp     the rope copy of the cargo missions and the drop button
//   canvas_handler_spray.cpp    the water spray of the fire missions
//   canvas_handler_weapons.cpp  missiles and the helicopter's own weapons buttons
//   canvas_handler_ads.cpp      rewarded videos for helicopters, the cash bonus
//   canvas_handler_flight.cpp   key table, command array, hold buttons
// The helicopter and the mission objects see it as a hub::GameHub (its mission index, hold
// buttons, command event and the operations they call).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ads/video_reward.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"
#include "engine/time/routine.h"
#include "hub/game_hub.h"
#include "hub/mission_table.h"
#include "hub/showing.h"

namespace sky {
class AudioSource;
class Image;
class Text;
}  // namespace sky

namespace sky::platform {
class RewardBasedVideoAd;
}  // namespace sky::platform

namespace sky::helicopter {
class HelicopterController;
class SimpleTouchController;
}  // namespace sky::helicopter

namespace sky::game {

using hub::PressedKeyCode;
using hub::PressedKeys;
using hub::set_showing;
using hub::showing;

class canvas_handler : public hub::GameHub, public ads::VideoRewardTarget {
    SKY_COMPONENT(canvas_handler)
public:
    canvas_handler() = default;
    ~canvas_handler() override;

    // The live controller; null when none exists. (mission_continue comes with the hub.)
    static canvas_handler* instance;

    // Screen panels.
    Ref<GameObject> MainMenuPanel, VehicleSelectionPanel, GarageObj, GamePlay, Pause_Panel, Quit_Panel, LoadingPanel,
        Missions_Panel, mission_Assign_panel, M_complete_Panel, M_failed_Panel, Rate_us_popup_panel, blackScreen;
    // (RespawnAfterCrash, DropBtn, Player, Rope, mission_no, FireCounter, the hold flags and
    // KeyPressed are the hub's.)
    // HUD objects.
    Ref<GameObject> MissionsBtn, LightOn, SoundOn, FuelBar1, FuelBar2, Counter, HealthCounter, FireBtn, WaterBtn,
        MiniMap;
    // Garage objects.
    Ref<GameObject> Lock, SelectPlayerBtn;
    std::vector<Ref<GameObject>> DummyHelicopters;
    // Texts; PriceTxt and Mission_des_text also carry an AnimatedText.
    Ref<Text> TotalCash, TotalCashIncarSelection, VideosToWatch, VideosWatched, SpeedStat, EngineStat, AltitudeText,
        mission_no_text, cash_on_MC, PriceTxt, Mission_des_text;
    // Images with a fill amount.
    Ref<Image> AltitudeFillImg, VideosFillImg, SpeedStatImg, EngineStatImg;
    // The garage page's title: the name of the helicopter shown, from the names in garage order.
    Ref<Text> HelicopterName;
    std::vector<std::string> HelicopterNames;
    // Audio: the source is taken from MainCamera at start; clips by name.
    Ref<AudioSource> Source;
    std::string btn_click = "btn_click", Mcom = "Mcom", Mfail = "Mfail", Massign = "Massign", SmallHit = "SmallHit",
                HeliCrash = "HeliCrash", Beep = "Beep";
    // Spawning.
    std::vector<Ref<GameObject>> Player_to_creat;  // flight templates, same order as DummyHelicopters
    Ref<GameObject> position_to_creat;
    Ref<helicopter::HelicopterController> helicopterController;
    Vec3 lookatastart{0, 0, 0};
    Ref<GameObject> MainCamera;
    // Missions.
    std::vector<Ref<GameObject>> mission_environment;  // templates
    std::vector<Ref<GameObject>> M_Assign_obj;         // start markers
    std::vector<std::string> Mission_description_string;
    int CheckPointCounter = 0;
    float DistanceCounter = 0;
    float MaxDistance = 200;
    bool StartCalculateDistance = false;
    Ref<GameObject> CurrentMission, RopePrefab, Missile, AIHeliCopter, PostionToRespawn;
    std::vector<float> Dist = std::vector<float>(hub::mission_count, 0.0f);
    int temp = 0;
    // Garage state.
    int PlayerToSelect = 0;
    float ValueToMinus = 0;
    // HUD state.
    float Altitude = 0;
    // The altitude's ray is cast once a fixed step (the world below moves only in steps): for
    // whom, from where and after which step it was last worked out, and the ground height the
    // ray found (none: nothing below).
    const GameObject* altitude_of_ = nullptr;
    Vec3 altitude_from_{0, 0, 0};
    std::int64_t altitude_step_ = -1;
    std::optional<float> altitude_ground_;
    // The store page RateUs opens.
    std::string RateUsURL = "https://play.google.com/store/apps/details?id=com.skyhaul.game";
    // Desktop keys for the pause and sound buttons (empty: none).
    std::string PauseKey = "P", SoundKey = "M";

    // What the HUD and outcome screens tell the player beyond the counter: the burst and hiss of
    // a fire put out, the failure's cause, the time and tries of a win (canvas_handler_progress.cpp).
    Ref<GameObject> FireOutBurst;
    std::string FireOut = "FireOut";
    Ref<Text> FailReason, MissionTime, MissionTries;
    // The garage's video button and the line under it ("Loading video…").
    Ref<GameObject> VideoButton;
    Ref<Text> VideoStatus;
    // The follow distance turns gold and then red as it nears MaxDistance (fractions of it).
    float DistanceWarnAt = 0.6f, DistanceAlarmAt = 0.8f;

    // Flight input.
    Ref<helicopter::SimpleTouchController> STC;
    // Key bindings by key name; copied into keyCodes when the controller is created.
    std::string SpeedUp = "Space", SpeedDown = "C", Forward = "W", Back = "S", Left = "A", Right = "D",
                TurnLeft = "Q", TurnRight = "E";
    std::vector<std::string> keyCodes;

    // Engine hooks.
    void awake() override;
    void start() override;
    void update() override;
    void fixed_update() override;
    void on_destroy() override;

    // Screens.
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
    void Beep_sound() override;
    void StartTimer();
    void Timer_Start();
    // The back key, by priority; called each frame it goes down.
    void BackKey();
    // The desktop keys of the pause and sound buttons; called every frame.
    void ShortcutKeys();
    bool consent_screen_up();
    // A game controller in flight (canvas_handler_gamepad.cpp); called every frame.
    void GamepadInput();
    // Whether P or the controller's Start may pause or resume now (one rule for every input).
    bool pause_toggle_allowed() const;

    // Garage.
    void GoToGarage();
    void OpenGarage(int No);
    void CloseGarage();
    void Next();
    void Previous();
    void SelectPlayer();
    void ResetCar();

    // HUD.
    void CalculateAltitude();
    void ShowMiniMap();
    void HideMiniMap() override;
    void Blinker();

    // Flight input.
    void SpeedUpClick(bool pressed);
    void SpeedDownClick(bool pressed);
    void LeftTurnClick(bool pressed);
    void RightTurnClick(bool pressed);
    void LeftClick(bool pressed);
    void RightClick(bool pressed);
    void ResetInput();

    // Missions list, outcome screens and mission sounds.
    void OpenMissionsPanel();
    void CloseMissionsPanel();
    void GoToMission(int no);
    void Continue();
    void Restart_Mission();
    void Mission_Assign_sound() override;
    void Mission_complete_sound() override;
    void Mission_Failed_sound() override;
    void SmallHit_sound() override;
    void HeliCrash_sound() override;
    void DeActiveInMissionCounter();
    void ResetHealth();
    void ResetWater();
    void resetRope();
    // Mission flow: briefing, start, objectives, outcome (canvas_handler_mission_flow.cpp).
    void Mission_Assign_panel(int i) override;
    void Mission_description(int i);
    void Go_btn_on();
    void Go();
    void GO_later();
    void Abort();
    void Mission_Environment_Active();
    void ActiveInMissionCounter(std::string title);
    void InMissionCheckPointCounter() override;
    void InMissionDistanceCounter();
    void FirePutOut(const Vec3& where) override;
    // The missions list's ticks and best times, from stored progress.
    void MarkMissionsList();
    void Mission_Completed_Fn() override;
    void Mission_Failed_Fn() override;
    // The AI helicopter: its health, its start along the path and its fire.
    void HealthDamageProcess(float Damage) override;
    void StartAIMoving() override;
    void StartAIFire();
    // Rope cargo (canvas_handler_rope.cpp): hangs the rope copy under the helicopter at the start
    // of a cargo mission, straightens it later, releases the cargo.
    void SetUpRope();
    void ResetRopeRotation();
    void DropObject();
    // Water spray of the fire missions (canvas_handler_spray.cpp).
    void StartSprayWater();
    void StopSprayWater();
    // Missiles of the combat missions (canvas_handler_weapons.cpp).
    void ShootMissile();
    // Falling into water and coming back behind the nearest start marker.
    void DroppedIntoWater() override;
    RoutineTask Fade_In_Out();
    void ReSpawnAfterWater();
    // The crash prompt's button.
    void resapwn();
    // Rewarded videos (canvas_handler_ads.cpp): the garage's video button, the reward the ad
    // manager pays, and a cash bonus no shipped control offers.
    void WatchVideoAdForFreeCar();
    void RewardForCar() override;
    void CashAfterVideoAd();

    static void declare(TypeBuilder<canvas_handler>& t);

    // Whether entering a start marker now takes its mission up (see show_start_markers).
    bool start_marker_enterable() const override;

    // The commands built in the latest fixed step (what KeyPressed delivered).
    PressedKeys last_commands() const { return commands_; }

private:
    // Clears the statics that still point at this controller.
    void leave_hubs();
    void play_sound(const std::string& clip, float volume);
    void click() { play_sound(btn_click, 1); }
    void build_key_table();
    void build_commands();
    void clear_hold_flags();
    void show_start_markers(bool on);
    // The outcome's reset of the mission's HUD and equipment, by the mission table.
    void reset_equipment();
    void show_main_menu();
    void leave_flight();
    void remove_helicopter();
    void set_chase_camera(bool on);
    // Points the HUD's gun and rocket buttons at the spawned helicopter's weapons.
    void arm_weapon_buttons();
    // The position of start marker k; false when there is none.
    bool marker_position(int k, Vec3& out) const;
    // Sends the AI helicopter off once the player leaves its start area or comes near it.
    void watch_ai_start();
    Ref<GameObject> ai_start_area_;  // the running mission's "AiStart" trigger object

    // The counter's value for the running mission's kind; the outcome's notes and stored best.
    void refresh_counter();
    // The garage's answer to PLAY on a locked page.
    void say_locked();
    void note_outcome(bool won);
    double mission_started_at_ = 0;
    // The rewarded video's notifications, heard while the garage waits for one.
    void listen_to_video(platform::RewardBasedVideoAd* video);
    void unlisten_video();
    void video_status(const std::string& text, bool button_on);
    platform::RewardBasedVideoAd* listened_video_ = nullptr;
    int video_loads_pending_ = 0;
    int mission_tries_ = 0, tries_of_mission_ = -1;

    std::vector<PressedKeyCode> commands_;  // reused every step
    std::int64_t markers_shown_step_ = -100;  // fixed step in which the start markers last came back

    // The controller's presses of HUD buttons and its finger on the joystick.
    struct PadBinding {
        const char* input;          // a controller button, or a trigger's axis
        const char* buttons[3];     // paths under GamePlay, the first reachable one is pressed
    };
    struct PadHold {
        bool down = false;
        Vec2 point{0, 0};
    };
    struct PadStick {
        bool down = false;
        Vec2 press_point{0, 0}, position{0, 0}, press_offset{0, 0};
        int frames = 0;
    };
    static const PadBinding pad_bindings[9];
    PadHold pad_holds_[9];
    PadStick stick_;
    void pad_stick(bool flying);
    void skip_hud_focus();
};

}  // namespace sky::game
