// The controller's fields and methods as the content, the scripts and the autopilot name them:
// every registered name, in the order it was registered (scene files, replays and QA rely on
// them; moving the code between files must not lose, rename or reorder one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/canvas_handler.h"

namespace sky::test {
namespace {

// The two expected lists are compared whole and by position. A field or method added to the
// controller has to be inserted here at the place where it is registered, not just appended.
TEST(CanvasHandlerNames, EveryRegisteredFieldAndMethodInOrder) {
    // The type description is read without an engine, a scene or a controller object, so this test
    // depends on the registration alone.
    const TypeInfo& type = game::canvas_handler::static_type();
    // Names are copied in the order the type holds them and are not sorted, so the comparison
    // below checks order as well as content.
    std::vector<std::string> fields, methods;
    for (const FieldInfo& f : type.fields) fields.push_back(f.name);
    for (const MethodInfo& m : type.methods) methods.push_back(m.name);
    // Spelling and case count, so PostionToRespawn and lookatastart stand exactly as registered.
    // Near twins are separate fields: SpeedUp holds the name of a key, while speedUpkey is the
    // flag a hold button sets.
    const std::vector<std::string> expected_fields = {
        "MainMenuPanel", "VehicleSelectionPanel", "GarageObj", "GamePlay", "Pause_Panel", "Quit_Panel",
        "LoadingPanel", "Missions_Panel", "mission_Assign_panel", "M_complete_Panel", "M_failed_Panel",
        "RespawnAfterCrash", "Rate_us_popup_panel", "blackScreen", "MissionsBtn", "LightOn", "SoundOn",
        "FuelBar1", "FuelBar2", "Counter", "HealthCounter", "FireBtn", "DropBtn", "WaterBtn", "MiniMap",
        "Lock", "SelectPlayerBtn", "DummyHelicopters", "TotalCash", "TotalCashIncarSelection",
        "VideosToWatch", "VideosWatched", "SpeedStat", "EngineStat", "HelicopterName", "HelicopterNames",
        "AltitudeText", "mission_no_text", "cash_on_MC", "PriceTxt", "Mission_des_text", "AltitudeFillImg",
        "VideosFillImg", "SpeedStatImg", "EngineStatImg", "Source", "btn_click", "Mcom", "Mfail", "Massign",
        "SmallHit", "HeliCrash", "Beep", "Player_to_creat", "position_to_creat", "Player",
        "helicopterController", "lookatastart", "MainCamera", "mission_environment", "M_Assign_obj",
        "Mission_description_string", "mission_no", "CheckPointCounter", "FireCounter", "DistanceCounter",
        "MaxDistance", "StartCalculateDistance", "CurrentMission", "Rope", "RopePrefab", "Missile",
        "AIHeliCopter", "PostionToRespawn", "Dist", "temp", "PlayerToSelect", "ValueToMinus", "Altitude",
        "RateUsURL", "PauseKey", "SoundKey", "FireOutBurst", "FireOut", "FailReason", "MissionTime",
        "MissionTries", "DistanceWarnAt", "DistanceAlarmAt", "VideoButton", "VideoStatus", "STC",
        "speedUpkey", "speedDownkey", "LeftKey", "RightKey", "LeftTurnKey", "RightTurnKey", "SpeedUp",
        "SpeedDown", "Forward", "Back", "Left", "Right", "TurnLeft", "TurnRight", "keyCodes",
    };
    // Some methods differ from a field only by case: the method Mission_Assign_panel sits beside
    // the field mission_Assign_panel. Callers reach methods by these strings, as the flight input
    // tests do with SpeedUpClick and ResetInput, so a changed string breaks them without a compile
    // error.
    const std::vector<std::string> expected_methods = {
        "Home", "Play", "LoadingOff", "DummyLoadingOff", "Pause_Resume", "Quit", "Quit_Yes", "Sound",
        "SoundSetting", "Rate_us_popup", "close_Rate_us_popup", "RateUs", "MoreGames", "Black_screen_off",
        "Beep_sound", "StartTimer", "Timer_Start", "GoToGarage", "OpenGarage", "CloseGarage", "Next",
        "Previous", "SelectPlayer", "ResetCar", "CalculateAltitude", "ShowMiniMap", "HideMiniMap", "Blinker",
        "SpeedUpClick", "SpeedDownClick", "LeftTurnClick", "RightTurnClick", "LeftClick", "RightClick",
        "ResetInput", "OpenMissionsPanel", "CloseMissionsPanel", "GoToMission", "Continue", "Restart_Mission",
        "Mission_Assign_sound", "Mission_complete_sound", "Mission_Failed_sound", "SmallHit_sound",
        "HeliCrash_sound", "DeActiveInMissionCounter", "ResetHealth", "ResetWater", "resetRope",
        "Mission_Assign_panel", "Mission_description", "Go_btn_on", "Go", "GO_later", "Abort",
        "Mission_Environment_Active", "ActiveInMissionCounter", "InMissionCheckPointCounter",
        "InMissionDistanceCounter", "StartAIMoving", "StartAIFire", "HealthDamageProcess",
        "Mission_Completed_Fn", "Mission_Failed_Fn", "DroppedIntoWater", "ReSpawnAfterWater", "resapwn",
        "ResetRopeRotation", "DropObject", "StartSprayWater", "StopSprayWater", "ShootMissile",
        "WatchVideoAdForFreeCar", "RewardForCar", "CashAfterVideoAd",
    };
    EXPECT_EQ(type.name, "canvas_handler");
    // Vector equality needs the same length and the same name at each index, so one dropped entry
    // shifts everything after it. EXPECT lets the method list still be checked when the fields
    // differ.
    EXPECT_EQ(fields, expected_fields);
    EXPECT_EQ(methods, expected_methods);
}

}  // namespace
}  // namespace sky::test
