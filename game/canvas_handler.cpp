#include "game/canvas_handler.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/engine.h"
#include "engine/services/device.h"
#include "engine/services/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/optional_components.h"
#include "game/stored_keys.h"
#include "helicopter/helicopter_controller.h"
#include "helicopter/simple_touch_controller.h"

namespace sky::game {

SKY_REGISTER_COMPONENT(canvas_handler)

canvas_handler* canvas_handler::instance = nullptr;

void canvas_handler::declare(TypeBuilder<canvas_handler>& t) {
    using C = canvas_handler;
    // Screen panels.
    t.field("MainMenuPanel", &C::MainMenuPanel);
    t.field("VehicleSelectionPanel", &C::VehicleSelectionPanel);
    t.field("GarageObj", &C::GarageObj);
    t.field("GamePlay", &C::GamePlay);
    t.field("Pause_Panel", &C::Pause_Panel);
    t.field("Quit_Panel", &C::Quit_Panel);
    t.field("LoadingPanel", &C::LoadingPanel);
    t.field("Missions_Panel", &C::Missions_Panel);
    t.field("mission_Assign_panel", &C::mission_Assign_panel);
    t.field("M_complete_Panel", &C::M_complete_Panel);
    t.field("M_failed_Panel", &C::M_failed_Panel);
    t.field("RespawnAfterCrash", &C::RespawnAfterCrash);
    t.field("Rate_us_popup_panel", &C::Rate_us_popup_panel);
    t.field("blackScreen", &C::blackScreen);
    // HUD objects.
    t.field("MissionsBtn", &C::MissionsBtn);
    t.field("LightOn", &C::LightOn);
    t.field("SoundOn", &C::SoundOn);
    t.field("FuelBar1", &C::FuelBar1);
    t.field("FuelBar2", &C::FuelBar2);
    t.field("Counter", &C::Counter);
    t.field("HealthCounter", &C::HealthCounter);
    t.field("FireBtn", &C::FireBtn);
    t.field("DropBtn", &C::DropBtn);
    t.field("WaterBtn", &C::WaterBtn);
    t.field("MiniMap", &C::MiniMap);
    // Garage objects.
    t.field("Lock", &C::Lock);
    t.field("SelectPlayerBtn", &C::SelectPlayerBtn);
    t.field("DummyHelicopters", &C::DummyHelicopters);
    // Texts.
    t.field("TotalCash", &C::TotalCash);
    t.field("TotalCashIncarSelection", &C::TotalCashIncarSelection);
    t.field("VideosToWatch", &C::VideosToWatch);
    t.field("VideosWatched", &C::VideosWatched);
    t.field("SpeedStat", &C::SpeedStat);
    t.field("EngineStat", &C::EngineStat);
    t.field("HelicopterName", &C::HelicopterName);
    t.field("HelicopterNames", &C::HelicopterNames);
    t.field("AltitudeText", &C::AltitudeText);
    t.field("mission_no_text", &C::mission_no_text);
    t.field("cash_on_MC", &C::cash_on_MC);
    t.field("PriceTxt", &C::PriceTxt);
    t.field("Mission_des_text", &C::Mission_des_text);
    // Images.
    t.field("AltitudeFillImg", &C::AltitudeFillImg);
    t.field("VideosFillImg", &C::VideosFillImg);
    t.field("SpeedStatImg", &C::SpeedStatImg);
    t.field("EngineStatImg", &C::EngineStatImg);
    // Audio.
    t.field("Source", &C::Source);
    t.field("btn_click", &C::btn_click);
    t.field("Mcom", &C::Mcom);
    t.field("Mfail", &C::Mfail);
    t.field("Massign", &C::Massign);
    t.field("SmallHit", &C::SmallHit);
    t.field("HeliCrash", &C::HeliCrash);
    t.field("Beep", &C::Beep);
    // Spawning.
    t.field("Player_to_creat", &C::Player_to_creat);
    t.field("position_to_creat", &C::position_to_creat);
    t.field("Player", &C::Player);
    t.field("helicopterController", &C::helicopterController);
    t.field("lookatastart", &C::lookatastart);
    t.field("MainCamera", &C::MainCamera);
    // Missions.
    t.field("mission_environment", &C::mission_environment);
    t.field("M_Assign_obj", &C::M_Assign_obj);
    t.field("Mission_description_string", &C::Mission_description_string);
    t.field("mission_no", &C::mission_no);
    t.field("CheckPointCounter", &C::CheckPointCounter);
    t.field("FireCounter", &C::FireCounter);
    t.field("DistanceCounter", &C::DistanceCounter);
    t.field("MaxDistance", &C::MaxDistance);
    t.field("StartCalculateDistance", &C::StartCalculateDistance);
    t.field("CurrentMission", &C::CurrentMission);
    t.field("Rope", &C::Rope);
    t.field("RopePrefab", &C::RopePrefab);
    t.field("Missile", &C::Missile);
    t.field("AIHeliCopter", &C::AIHeliCopter);
    t.field("PostionToRespawn", &C::PostionToRespawn);
    t.field("Dist", &C::Dist);
    t.field("temp", &C::temp);
    // Garage and HUD state.
    t.field("PlayerToSelect", &C::PlayerToSelect);
    t.field("ValueToMinus", &C::ValueToMinus);
    t.field("Altitude", &C::Altitude);
    t.field("RateUsURL", &C::RateUsURL);
    t.field("PauseKey", &C::PauseKey);
    t.field("SoundKey", &C::SoundKey);
    // Flight input.
    t.field("STC", &C::STC);
    t.field("speedUpkey", &C::speedUpkey);
    t.field("speedDownkey", &C::speedDownkey);
    t.field("LeftKey", &C::LeftKey);
    t.field("RightKey", &C::RightKey);
    t.field("LeftTurnKey", &C::LeftTurnKey);
    t.field("RightTurnKey", &C::RightTurnKey);
    t.field("SpeedUp", &C::SpeedUp);
    t.field("SpeedDown", &C::SpeedDown);
    t.field("Forward", &C::Forward);
    t.field("Back", &C::Back);
    t.field("Left", &C::Left);
    t.field("Right", &C::Right);
    t.field("TurnLeft", &C::TurnLeft);
    t.field("TurnRight", &C::TurnRight);
    t.field("keyCodes", &C::keyCodes);

    // Screens.
    t.method("Home", &C::Home);
    t.method("Play", &C::Play);
    t.method("LoadingOff", &C::LoadingOff);
    t.method("DummyLoadingOff", &C::DummyLoadingOff);
    t.method("Pause_Resume", &C::Pause_Resume);
    t.method("Quit", &C::Quit);
    t.method("Quit_Yes", &C::Quit_Yes);
    t.method("Sound", &C::Sound);
    t.method("SoundSetting", &C::SoundSetting);
    t.method("Rate_us_popup", &C::Rate_us_popup);
    t.method("close_Rate_us_popup", &C::close_Rate_us_popup);
    t.method("RateUs", &C::RateUs);
    t.method("MoreGames", &C::MoreGames);
    t.method("Black_screen_off", &C::Black_screen_off);
    t.method("Beep_sound", &C::Beep_sound);
    t.method("StartTimer", &C::StartTimer);
    t.method("Timer_Start", &C::Timer_Start);
    // Garage.
    t.method("GoToGarage", &C::GoToGarage);
    t.method("OpenGarage", &C::OpenGarage);
    t.method("CloseGarage", &C::CloseGarage);
    t.method("Next", &C::Next);
    t.method("Previous", &C::Previous);
    t.method("SelectPlayer", &C::SelectPlayer);
    t.method("ResetCar", &C::ResetCar);
    // HUD.
    t.method("CalculateAltitude", &C::CalculateAltitude);
    t.method("ShowMiniMap", &C::ShowMiniMap);
    t.method("HideMiniMap", &C::HideMiniMap);
    t.method("Blinker", &C::Blinker);
    // Flight input.
    t.method("SpeedUpClick", &C::SpeedUpClick);
    t.method("SpeedDownClick", &C::SpeedDownClick);
    t.method("LeftTurnClick", &C::LeftTurnClick);
    t.method("RightTurnClick", &C::RightTurnClick);
    t.method("LeftClick", &C::LeftClick);
    t.method("RightClick", &C::RightClick);
    t.method("ResetInput", &C::ResetInput);
    // Missions.
    t.method("OpenMissionsPanel", &C::OpenMissionsPanel);
    t.method("CloseMissionsPanel", &C::CloseMissionsPanel);
    t.method("GoToMission", &C::GoToMission);
    t.method("Continue", &C::Continue);
    t.method("Restart_Mission", &C::Restart_Mission);
    t.method("Mission_Assign_sound", &C::Mission_Assign_sound);
    t.method("Mission_complete_sound", &C::Mission_complete_sound);
    t.method("Mission_Failed_sound", &C::Mission_Failed_sound);
    t.method("SmallHit_sound", &C::SmallHit_sound);
    t.method("HeliCrash_sound", &C::HeliCrash_sound);
    t.method("DeActiveInMissionCounter", &C::DeActiveInMissionCounter);
    t.method("ResetHealth", &C::ResetHealth);
    t.method("ResetWater", &C::ResetWater);
    t.method("resetRope", &C::resetRope);
    t.method("Mission_Assign_panel", &C::Mission_Assign_panel);
    t.method("Mission_description", &C::Mission_description);
    t.method("Go_btn_on", &C::Go_btn_on);
    t.method("Go", &C::Go);
    t.method("GO_later", &C::GO_later);
    t.method("Abort", &C::Abort);
    t.method("Mission_Environment_Active", &C::Mission_Environment_Active);
    t.method("ActiveInMissionCounter", &C::ActiveInMissionCounter);
    t.method("InMissionCheckPointCounter", &C::InMissionCheckPointCounter);
    t.method("InMissionDistanceCounter", &C::InMissionDistanceCounter);
    t.method("StartAIMoving", &C::StartAIMoving);
    t.method("StartAIFire", &C::StartAIFire);
    t.method("HealthDamageProcess", &C::HealthDamageProcess);
    t.method("Mission_Completed_Fn", &C::Mission_Completed_Fn);
    t.method("Mission_Failed_Fn", &C::Mission_Failed_Fn);
    t.method("DroppedIntoWater", &C::DroppedIntoWater);
    t.method("ReSpawnAfterWater", &C::ReSpawnAfterWater);
    t.method("resapwn", &C::resapwn);
    t.method("ResetRopeRotation", &C::ResetRopeRotation);
    t.method("DropObject", &C::DropObject);
    t.method("StartSprayWater", &C::StartSprayWater);
    t.method("StopSprayWater", &C::StopSprayWater);
    t.method("ShootMissile", &C::ShootMissile);
    // Rewarded videos.
    t.method("WatchVideoAdForFreeCar", &C::WatchVideoAdForFreeCar);
    t.method("RewardForCar", &C::RewardForCar);
    t.method("CashAfterVideoAd", &C::CashAfterVideoAd);
}

canvas_handler::~canvas_handler() {
    // A later controller (another scene, another engine) starts with no mission running.
    leave_hubs();
}

void canvas_handler::awake() {
    instance = this;
    hub::GameHub::current = this;
    ads::VideoRewardTarget::current = this;
    engine().time().set_time_scale(1);
    engine().device().set_sleep_timeout(Device::never_sleep);
    build_key_table();
}

void canvas_handler::start() {
    Source.reset(MainCamera ? MainCamera->get_component<AudioSource>() : nullptr);
    show_main_menu();
    Sound();
    HideMiniMap();
    if (TotalCash) TotalCash->set_text(std::to_string(engine().store().get_int(keys::Cash, 100)) + " $");
    PlayerToSelect = engine().store().get_int(keys::PlayerNo, 0);
    // The controller flies with the HUD's buttons; the menu focus stays off them.
    skip_hud_focus();
}

void canvas_handler::update() {
    if (engine().keyboard().back_went_down() && !consent_screen_up()) BackKey();
    ShortcutKeys();
    GamepadInput();
    if (Player) CalculateAltitude();
    if (StartCalculateDistance && mission_continue) InMissionDistanceCounter();
}

// The consent screen covers the menu until it is answered; the back key must not open the quit
// prompt underneath it.
bool canvas_handler::consent_screen_up() {
    const Component* consent = find_component_by_type(engine(), "AdsPersonlize");
    return consent && consent->game_object().active_in_hierarchy();
}

void canvas_handler::on_destroy() {
    leave_hubs();
}

void canvas_handler::leave_hubs() {
    if (instance == this) {
        instance = nullptr;
        mission_continue = false;
    }
    if (hub::GameHub::current == this) hub::GameHub::current = nullptr;
    if (ads::VideoRewardTarget::current == this) ads::VideoRewardTarget::current = nullptr;
}

void canvas_handler::play_sound(const std::string& clip, float volume) {
    if (Source && !clip.empty()) Source->play_one_shot(clip, volume);
}

}  // namespace sky::game
