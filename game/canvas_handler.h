#pragma once
// canvas_handler: the one scene component that runs the game, as the sum of its roles. Each role
// is a plain class of its own that sees the hub (the state several roles share) and RoleCalls
// (what one role may ask of another), never another role:
//   game/screens        menu, play and the spawn, loading, pause, quit prompt, sound, rate-us
//   game/garage         helicopter browsing and selection
//   game/hud            altitude, minimap, lights
//   game/flight_input   key table, command array, hold buttons, the game controller
//   game/equipment      rope, water spray, missiles and weapons buttons, their resets
//   game/rewards        rewarded videos for helicopters, the cash bonus
//   missions/mission_road         briefing, Go or Abort, missions list, continue, mission sounds
//   missions/mission_environment  the mission's environment, HUD and counter, the AI's start
//   missions/mission_outcome      success and its reward, failure and its cause, AI health
//   missions/water_respawn        the fall into water, the fade and the respawn
// The controller registers the roles' fields and operations under their designed names,
// answers RoleCalls, and is the hub the helicopter and the mission objects reach through
// `GameHub::current`.
#include <string>

#include "ads/video_reward.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"
#include "engine/time/routine.h"
#include "game/equipment.h"
#include "game/flight_input.h"
#include "game/garage.h"
#include "game/hud.h"
#include "game/player_helicopter.h"
#include "game/rewards.h"
#include "game/screens.h"
#include "hub/game_hub.h"
#include "hub/mission_table.h"
#include "hub/role_calls.h"
#include "hub/showing.h"
#include "missions/mission_environment.h"
#include "missions/mission_outcome.h"
#include "missions/mission_road.h"
#include "missions/water_respawn.h"

namespace sky {
class AudioSource;
}  // namespace sky

namespace sky::game {

using hub::PressedKeyCode;
using hub::PressedKeys;
using hub::set_showing;
using hub::showing;

class canvas_handler : public hub::GameHub,
                       public ads::VideoRewardTarget,
                       public hub::RoleCalls,
                       public PlayerHelicopter,
                       public Screens,
                       public Garage,
                       public Hud,
                       public FlightInput,
                       public Equipment,
                       public Rewards,
                       public missions::MissionRoad,
                       public missions::MissionEnvironment,
                       public missions::MissionOutcome,
                       public missions::WaterRespawn {
    SKY_COMPONENT(canvas_handler)
public:
    canvas_handler();
    ~canvas_handler() override;

    // The live controller; null when none exists. (mission_continue comes with the hub.)
    static canvas_handler* instance;

    // Audio: the source is taken from MainCamera at start; the button click by clip name.
    Ref<AudioSource> Source;
    std::string btn_click = "btn_click";

    // Engine hooks.
    void awake() override;
    void start() override;
    void update() override;
    void fixed_update() override;
    void on_destroy() override;

    // What the helicopter and the mission objects tell the hub, answered by the roles.
    void Mission_Assign_panel(int i) override { MissionRoad::Mission_Assign_panel(i); }
    void Mission_Completed_Fn() override { MissionOutcome::Mission_Completed_Fn(); }
    void Mission_Failed_Fn() override { MissionOutcome::Mission_Failed_Fn(); }
    void InMissionCheckPointCounter() override { MissionEnvironment::InMissionCheckPointCounter(); }
    void HealthDamageProcess(float Damage) override { MissionOutcome::HealthDamageProcess(Damage); }
    void StartAIMoving() override { MissionEnvironment::StartAIMoving(); }
    void DroppedIntoWater() override { WaterRespawn::DroppedIntoWater(); }
    void FirePutOut(const Vec3& where) override { MissionEnvironment::FirePutOut(where); }
    bool start_marker_enterable() const override { return Screens::start_marker_enterable(); }
    void HideMiniMap() override { Hud::HideMiniMap(); }
    void Beep_sound() override { MissionRoad::Beep_sound(); }
    void Mission_Assign_sound() override { MissionRoad::Mission_Assign_sound(); }
    void Mission_complete_sound() override { MissionRoad::Mission_complete_sound(); }
    void Mission_Failed_sound() override { MissionRoad::Mission_Failed_sound(); }
    void SmallHit_sound() override { MissionRoad::SmallHit_sound(); }
    void HeliCrash_sound() override { MissionRoad::HeliCrash_sound(); }
    // What the ad manager pays.
    void RewardForCar() override { Rewards::RewardForCar(); }

    // What one role asks of another.
    void call(std::string_view operation, const MethodArg& arg = {}) override;
    void click(float volume = 1.0f) override;
    void play_sound(const std::string& clip, float volume) override;
    void show_minimap(bool on) override;
    void show_start_markers(bool on) override { Screens::show_start_markers(on); }
    void clear_hold_flags() override { FlightInput::clear_hold_flags(); }
    void enable_controls() override;
    void allow_next_briefing() override;
    void kill_engine() override;
    void clear_wreck() override;
    void set_chase_camera(bool on) override { Screens::set_chase_camera(on); }
    void equip_for_mission(int mission) override { Equipment::equip_for_mission(mission); }
    void arm_weapon_buttons() override { Equipment::arm_weapon_buttons(); }
    bool garage_refuses_play() override { return Garage::garage_refuses_play(); }

    static void declare(TypeBuilder<canvas_handler>& t);

private:
    // Clears the statics that still point at this controller.
    void leave_hubs();
};

}  // namespace sky::game
