/*
 * Joins the role classes into one live scene component and passes control between them. Awake
 * publishes the component through three static pointers, start prepares sound and the main menu,
 * update polls input and the running mission, and fixed_update builds the flight commands. Callers
 * that hold no controller come in through those statics or through the names registered in
 * declare(), while the roles use the short RoleCalls answers near the end. The statics outlive the
 * object, so leave_hubs must withdraw them before it is gone.
 */
#include "game/canvas_handler.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/services/device.h"
#include "engine/services/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "helicopter/helicopter_controller.h"
#include "helicopter/simple_touch_controller.h"
#include "hub/progress_rules.h"
#include "hub/stored_keys.h"

namespace sky::game {

SKY_REGISTER_COMPONENT(canvas_handler)

canvas_handler* canvas_handler::instance = nullptr;

// The macros are given nothing but the member, so its C++ name is also the registered name.
// Renaming a field or method here therefore changes what call() and scene data have to say. An
// operation left out of this list cannot be reached through call(), even though it compiles as a
// member.
void canvas_handler::declare(TypeBuilder<canvas_handler>& t) {
    // Screen panels.
    SKY_FIELD(t, MainMenuPanel);
    SKY_FIELD(t, VehicleSelectionPanel);
    SKY_FIELD(t, GarageObj);
    SKY_FIELD(t, GamePlay);
    SKY_FIELD(t, Pause_Panel);
    SKY_FIELD(t, Quit_Panel);
    SKY_FIELD(t, LoadingPanel);
    SKY_FIELD(t, Missions_Panel);
    SKY_FIELD(t, mission_Assign_panel);
    SKY_FIELD(t, M_complete_Panel);
    SKY_FIELD(t, M_failed_Panel);
    SKY_FIELD(t, RespawnAfterCrash);
    SKY_FIELD(t, Rate_us_popup_panel);
    SKY_FIELD(t, blackScreen);
    // HUD objects.
    SKY_FIELD(t, MissionsBtn);
    SKY_FIELD(t, LightOn);
    SKY_FIELD(t, SoundOn);
    SKY_FIELD(t, FuelBar1);
    SKY_FIELD(t, FuelBar2);
    SKY_FIELD(t, Counter);
    SKY_FIELD(t, HealthCounter);
    SKY_FIELD(t, FireBtn);
    SKY_FIELD(t, DropBtn);
    SKY_FIELD(t, WaterBtn);
    SKY_FIELD(t, MiniMap);
    // Garage objects.
    SKY_FIELD(t, Lock);
    SKY_FIELD(t, SelectPlayerBtn);
    SKY_FIELD(t, DummyHelicopters);
    // Texts.
    SKY_FIELD(t, TotalCash);
    SKY_FIELD(t, TotalCashIncarSelection);
    SKY_FIELD(t, VideosToWatch);
    SKY_FIELD(t, VideosWatched);
    SKY_FIELD(t, SpeedStat);
    SKY_FIELD(t, EngineStat);
    SKY_FIELD(t, HelicopterName);
    SKY_FIELD(t, HelicopterNames);
    SKY_FIELD(t, AltitudeText);
    SKY_FIELD(t, mission_no_text);
    SKY_FIELD(t, cash_on_MC);
    SKY_FIELD(t, PriceTxt);
    SKY_FIELD(t, Mission_des_text);
    // Images.
    SKY_FIELD(t, AltitudeFillImg);
    SKY_FIELD(t, VideosFillImg);
    SKY_FIELD(t, SpeedStatImg);
    SKY_FIELD(t, EngineStatImg);
    // Audio.
    SKY_FIELD(t, Source);
    // A clip name, not an object: when it is empty, play_sound returns without a sound and the
    // buttons are silent.
    SKY_FIELD(t, btn_click);
    SKY_FIELD(t, Mcom);
    SKY_FIELD(t, Mfail);
    SKY_FIELD(t, Massign);
    SKY_FIELD(t, SmallHit);
    SKY_FIELD(t, HeliCrash);
    SKY_FIELD(t, Beep);
    // Spawning.
    SKY_FIELD(t, Player_to_creat);
    SKY_FIELD(t, position_to_creat);
    SKY_FIELD(t, Player);
    // May be null, so each helper that reaches the helicopter through it tests it first.
    SKY_FIELD(t, helicopterController);
    SKY_FIELD(t, lookatastart);
    // Also decides the sound: start() replaces Source with this camera's AudioSource, whatever
    // Source was set to before.
    SKY_FIELD(t, MainCamera);
    // Missions.
    SKY_FIELD(t, mission_environment);
    SKY_FIELD(t, M_Assign_obj);
    SKY_FIELD(t, Mission_description_string);
    SKY_FIELD(t, mission_no);
    SKY_FIELD(t, CheckPointCounter);
    SKY_FIELD(t, FireCounter);
    SKY_FIELD(t, DistanceCounter);
    SKY_FIELD(t, MaxDistance);
    // Not enough by itself: update() runs the distance counter only while mission_continue is true
    // as well.
    SKY_FIELD(t, StartCalculateDistance);
    SKY_FIELD(t, CurrentMission);
    SKY_FIELD(t, Rope);
    SKY_FIELD(t, RopePrefab);
    SKY_FIELD(t, Missile);
    SKY_FIELD(t, AIHeliCopter);
    SKY_FIELD(t, PostionToRespawn);
    SKY_FIELD(t, Dist);
    SKY_FIELD(t, temp);
    // Garage and HUD state.
    SKY_FIELD(t, PlayerToSelect);
    SKY_FIELD(t, ValueToMinus);
    SKY_FIELD(t, Altitude);
    SKY_FIELD(t, RateUsURL);
    SKY_FIELD(t, PauseKey);
    SKY_FIELD(t, SoundKey);
    // Progress notes.
    SKY_FIELD(t, FireOutBurst);
    SKY_FIELD(t, FireOut);
    SKY_FIELD(t, FailReason);
    SKY_FIELD(t, MissionTime);
    SKY_FIELD(t, MissionTries);
    SKY_FIELD(t, DistanceWarnAt);
    SKY_FIELD(t, DistanceAlarmAt);
    SKY_FIELD(t, VideoButton);
    SKY_FIELD(t, VideoStatus);
    // Flight input.
    SKY_FIELD(t, STC);
    SKY_FIELD(t, speedUpkey);
    SKY_FIELD(t, speedDownkey);
    SKY_FIELD(t, LeftKey);
    SKY_FIELD(t, RightKey);
    SKY_FIELD(t, LeftTurnKey);
    SKY_FIELD(t, RightTurnKey);
    SKY_FIELD(t, SpeedUp);
    SKY_FIELD(t, SpeedDown);
    SKY_FIELD(t, Forward);
    SKY_FIELD(t, Back);
    SKY_FIELD(t, Left);
    SKY_FIELD(t, Right);
    SKY_FIELD(t, TurnLeft);
    SKY_FIELD(t, TurnRight);
    SKY_FIELD(t, keyCodes);

    // Screens.
    SKY_METHOD(t, Home);
    SKY_METHOD(t, Play);
    SKY_METHOD(t, LoadingOff);
    SKY_METHOD(t, DummyLoadingOff);
    SKY_METHOD(t, Pause_Resume);
    SKY_METHOD(t, Quit);
    SKY_METHOD(t, Quit_Yes);
    SKY_METHOD(t, Sound);
    SKY_METHOD(t, SoundSetting);
    SKY_METHOD(t, Rate_us_popup);
    SKY_METHOD(t, close_Rate_us_popup);
    SKY_METHOD(t, RateUs);
    SKY_METHOD(t, MoreGames);
    SKY_METHOD(t, Black_screen_off);
    // Answered by MissionRoad, not by Screens. The override in canvas_handler settles which
    // inherited declaration the name means.
    SKY_METHOD(t, Beep_sound);
    SKY_METHOD(t, StartTimer);
    SKY_METHOD(t, Timer_Start);
    // Garage.
    SKY_METHOD(t, GoToGarage);
    SKY_METHOD(t, OpenGarage);
    SKY_METHOD(t, CloseGarage);
    SKY_METHOD(t, Next);
    SKY_METHOD(t, Previous);
    SKY_METHOD(t, SelectPlayer);
    SKY_METHOD(t, ResetCar);
    // HUD.
    SKY_METHOD(t, CalculateAltitude);
    SKY_METHOD(t, ShowMiniMap);
    SKY_METHOD(t, HideMiniMap);
    SKY_METHOD(t, Blinker);
    // Flight input.
    SKY_METHOD(t, SpeedUpClick);
    SKY_METHOD(t, SpeedDownClick);
    SKY_METHOD(t, LeftTurnClick);
    SKY_METHOD(t, RightTurnClick);
    SKY_METHOD(t, LeftClick);
    SKY_METHOD(t, RightClick);
    SKY_METHOD(t, ResetInput);
    // Missions.
    SKY_METHOD(t, OpenMissionsPanel);
    SKY_METHOD(t, CloseMissionsPanel);
    SKY_METHOD(t, GoToMission);
    SKY_METHOD(t, Continue);
    SKY_METHOD(t, Restart_Mission);
    SKY_METHOD(t, Mission_Assign_sound);
    SKY_METHOD(t, Mission_complete_sound);
    SKY_METHOD(t, Mission_Failed_sound);
    SKY_METHOD(t, SmallHit_sound);
    SKY_METHOD(t, HeliCrash_sound);
    SKY_METHOD(t, DeActiveInMissionCounter);
    SKY_METHOD(t, ResetHealth);
    SKY_METHOD(t, ResetWater);
    SKY_METHOD(t, resetRope);
    SKY_METHOD(t, Mission_Assign_panel);
    SKY_METHOD(t, Mission_description);
    SKY_METHOD(t, Go_btn_on);
    SKY_METHOD(t, Go);
    SKY_METHOD(t, GO_later);
    SKY_METHOD(t, Abort);
    SKY_METHOD(t, Mission_Environment_Active);
    SKY_METHOD(t, ActiveInMissionCounter);
    SKY_METHOD(t, InMissionCheckPointCounter);
    SKY_METHOD(t, InMissionDistanceCounter);
    SKY_METHOD(t, StartAIMoving);
    SKY_METHOD(t, StartAIFire);
    SKY_METHOD(t, HealthDamageProcess);
    SKY_METHOD(t, Mission_Completed_Fn);
    SKY_METHOD(t, Mission_Failed_Fn);
    SKY_METHOD(t, DroppedIntoWater);
    SKY_METHOD(t, ReSpawnAfterWater);
    SKY_METHOD(t, resapwn);
    SKY_METHOD(t, ResetRopeRotation);
    SKY_METHOD(t, DropObject);
    SKY_METHOD(t, StartSprayWater);
    SKY_METHOD(t, StopSprayWater);
    SKY_METHOD(t, ShootMissile);
    // Rewarded videos.
    SKY_METHOD(t, WatchVideoAdForFreeCar);
    // Has two ways in, by name from here and as a virtual call through VideoRewardTarget::current;
    // both end in Rewards::RewardForCar.
    SKY_METHOD(t, RewardForCar);
    SKY_METHOD(t, CashAfterVideoAd);
}

// Each role receives this same object seen as its shared bases. Bases are built in the order the
// class lists them, not the order written here, so the hub, RoleCalls and PlayerHelicopter must
// stay ahead of the roles in the header. FlightInput takes a single argument and needs the cast: a
// bare *this is also a FlightInput and would match its copy constructor too.
canvas_handler::canvas_handler()
    : Screens(*this, *this, *this),
      Garage(*this, *this),
      Hud(*this, *this),
      FlightInput(static_cast<hub::GameHub&>(*this)),
      Equipment(*this, *this, *this),
      Rewards(*this, *this),
      MissionRoad(*this, *this),
      MissionEnvironment(*this, *this),
      MissionOutcome(*this, *this),
      WaterRespawn(*this, *this) {}

canvas_handler::~canvas_handler() {
    // A later controller (another scene, another engine) starts with no mission running.
    leave_hubs();
}

// Takes over the statics without looking at their old values, so the controller that woke last is
// the current one.
void canvas_handler::awake() {
    instance = this;
    hub::GameHub::current = this;
    ads::VideoRewardTarget::current = this;
    // The time scale belongs to the engine and not to this component, so a value set under an
    // earlier controller would otherwise carry over.
    engine().time().set_time_scale(1);
    // An engine-wide setting; an attached window applies it to the screen saver.
    engine().device().set_sleep_timeout(Device::never_sleep);
    build_key_table();
}

void canvas_handler::start() {
    // Comes first so that a sound asked for by the calls below finds its source. With no
    // MainCamera the source is null and play_sound does nothing.
    Source.reset(MainCamera ? MainCamera->get_component<AudioSource>() : nullptr);
    show_main_menu();
    Sound();
    HideMiniMap();
    if (TotalCash) TotalCash->set_text(std::to_string(hub::cash(engine().store())) + " $");
    // The stored helicopter number is where browsing begins, with 0 as the fallback.
    PlayerToSelect = engine().store().get_int(hub::keys::PlayerNo, 0);
    skip_hud_focus();
}

// Input is handled before the mission checks, so a key that changes the mission's state takes
// effect in the same frame.
void canvas_handler::update() {
    // The consent screen holds back the back key alone; shortcuts and the gamepad are still polled
    // beneath it.
    if (engine().keyboard().back_went_down() && !consent_screen_up()) BackKey();
    ShortcutKeys();
    GamepadInput();
    if (Player) CalculateAltitude();
    // mission_continue is read again on the next line, so if the distance counter ends the
    // mission, the AI watch is skipped in that same frame.
    if (StartCalculateDistance && mission_continue) InMissionDistanceCounter();
    if (mission_continue) watch_ai_start();
}

// Runs on the fixed step, which can come several times or not at all in a drawn frame, so the
// commands keep pace with the simulation and not with the display.
void canvas_handler::fixed_update() { build_commands(); }

void canvas_handler::on_destroy() {
    leave_hubs();
}

// Runs from on_destroy and again from the destructor, so it has to bear repeating. Each static is
// compared with this object before it is cleared: if controller A wakes, then B, and A is
// destroyed afterwards, the pointers already name B and stay as they are.
void canvas_handler::leave_hubs() {
    if (instance == this) {
        instance = nullptr;
        // Inside the test because the flag outlives the controller: an old one going away must not
        // stop a mission its successor is running.
        mission_continue = false;
    }
    if (hub::GameHub::current == this) hub::GameHub::current = nullptr;
    if (ads::VideoRewardTarget::current == this) ads::VideoRewardTarget::current = nullptr;
    unlisten_video();
}

// Looks the operation up by its registered name, so a misspelt one shows up when it is called, not
// when it is compiled.
void canvas_handler::call(std::string_view operation, const MethodArg& arg) {
    call_method(*this, operation, arg);  // a missing operation is logged there
}

void canvas_handler::click(float volume) { play_sound(btn_click, volume); }

// A missing source or an empty clip name means silence, not an error, so callers need no checks of
// their own.
void canvas_handler::play_sound(const std::string& clip, float volume) {
    if (Source && !clip.empty()) Source->play_one_shot(clip, volume);
}

// Never over the crash prompt, whichever screen comes back under it.
void canvas_handler::show_minimap(bool on) {
    if (on) ShowMiniMap();
    else HideMiniMap();
}

// Does nothing without a helicopter, and can only switch the controls on, never off.
void canvas_handler::enable_controls() {
    if (helicopterController) helicopterController->EnableControls = true;
}

// Resets the helicopter's once-only flag, so that another mission can be assigned after this one.
void canvas_handler::allow_next_briefing() {
    if (helicopterController) helicopterController->onceForMassign = false;
}

void canvas_handler::kill_engine() {
    if (helicopterController) helicopterController->KillEngine();
}

void canvas_handler::clear_wreck() {
    if (helicopterController) helicopterController->DestroyRagDoll();
}

}  // namespace sky::game
