#pragma once
// A mission under way on the game controller: its environment copy and the HUD of its kind, the
// objective counter ("CheckPoint: 2/4", "Fires: 7/10"), the follow distance in a colour that
// warns, a fire put out with a burst and a hiss, and the AI helicopter's start and fire.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "hub/game_hub.h"
#include "hub/role_calls.h"

namespace sky::missions {

class MissionEnvironment {
public:
    MissionEnvironment(hub::GameHub& hub, hub::RoleCalls& calls) : hub_(hub), calls_(calls) {}

    std::vector<Ref<GameObject>> mission_environment;  // templates, by mission index
    // The objective counter: child 0 its title, child 1 its value, child 2 the follow warning.
    Ref<GameObject> Counter;
    int CheckPointCounter = 0;
    float DistanceCounter = 0;
    float MaxDistance = 200;
    bool StartCalculateDistance = false;
    // The follow distance turns gold and then red as it nears MaxDistance (fractions of it).
    float DistanceWarnAt = 0.6f, DistanceAlarmAt = 0.8f;
    // The burst and the clip of a fire put out.
    Ref<GameObject> FireOutBurst;
    std::string FireOut = "FireOut";

    void Mission_Environment_Active();
    void ActiveInMissionCounter(std::string title);
    void DeActiveInMissionCounter();
    void InMissionCheckPointCounter();
    void InMissionDistanceCounter();
    void FirePutOut(const Vec3& where);
    void StartAIMoving();
    void StartAIFire();
    // Sends the AI helicopter off once the player leaves its start area or comes near it; every
    // frame of a running mission.
    void watch_ai_start();

private:
    // The counter's value for the running mission's kind.
    void refresh_counter();

    hub::GameHub& hub_;
    hub::RoleCalls& calls_;
    Ref<GameObject> ai_start_area_;  // the running mission's "AiStart" trigger object
};

}  // namespace sky::missions
