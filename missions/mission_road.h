#pragma once
// The road of a mission on the game controller: the briefing, Go or Abort, the missions list
// that moves the helicopter to any start marker, the way back to free flight after an outcome,
// and the mission sounds.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "hub/game_hub.h"
#include "hub/role_calls.h"

namespace sky {
class Text;
}  // namespace sky

namespace sky::missions {

class MissionRoad {
public:
    MissionRoad(hub::GameHub& hub, hub::RoleCalls& calls) : hub_(hub), calls_(calls) {}

    // The briefing's number and text (the text also carries an AnimatedText), and the texts.
    Ref<Text> mission_no_text, Mission_des_text;
    std::vector<std::string> Mission_description_string;
    // Clips by name.
    std::string Mcom = "Mcom", Mfail = "Mfail", Massign = "Massign", SmallHit = "SmallHit", HeliCrash = "HeliCrash",
                Beep = "Beep";

    void Mission_Assign_panel(int i);
    void Mission_description(int i);
    void Go_btn_on();
    void Go();
    void GO_later();
    void Abort();
    void OpenMissionsPanel();
    void CloseMissionsPanel();
    void GoToMission(int no);
    void Continue();
    void Restart_Mission();
    // The missions list's ticks and best times, from stored progress.
    void MarkMissionsList();
    void Mission_Assign_sound();
    void Mission_complete_sound();
    void Mission_Failed_sound();
    void SmallHit_sound();
    void HeliCrash_sound();
    void Beep_sound();

private:
    hub::GameHub& hub_;
    hub::RoleCalls& calls_;
};

}  // namespace sky::missions
