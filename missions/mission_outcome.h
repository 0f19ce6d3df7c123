#pragma once
// How a mission ends on the game controller: the success with its reward (the rules of
// hub/progress_rules.h), the failure with its cause, the time and try of a win, the resets of the
// mission's HUD and equipment, and the AI helicopter's health, which decides a combat mission.
#include "engine/core/ref.h"
#include "hub/game_hub.h"
#include "hub/role_calls.h"

namespace sky {
class Text;
}  // namespace sky

namespace sky::missions {

class MissionOutcome {
public:
    MissionOutcome(hub::GameHub& hub, hub::RoleCalls& calls) : hub_(hub), calls_(calls) {}

    // The success screen's reward line; why a mission failed; how long a win took and on which try.
    Ref<Text> cash_on_MC, FailReason, MissionTime, MissionTries;

    void Mission_Completed_Fn();
    void Mission_Failed_Fn();
    void HealthDamageProcess(float Damage);

private:
    // The outcome's reset of the mission's HUD and equipment, by the mission table.
    void reset_equipment();
    // The outcome screen's notes, and a win's stored best.
    void note_outcome(bool won);

    hub::GameHub& hub_;
    hub::RoleCalls& calls_;
};

}  // namespace sky::missions
