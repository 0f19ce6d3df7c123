#pragma once
// Rewarded videos on the game controller: the garage's video button with its loading line, the
// reward the ad manager pays for a helicopter video, and a cash bonus no shipped control offers.
// What each pays is a rule of hub/progress_rules.h.
#include <string>

#include "engine/core/ref.h"
#include "hub/game_hub.h"
#include "hub/role_calls.h"

namespace sky {
class Text;
}  // namespace sky

namespace sky::platform {
class RewardBasedVideoAd;
}  // namespace sky::platform

namespace sky::game {

class Rewards {
public:
    Rewards(hub::GameHub& hub, hub::RoleCalls& calls) : hub_(hub), calls_(calls) {}

    // The garage's video button and the line under it ("Loading video…").
    Ref<GameObject> VideoButton;
    Ref<Text> VideoStatus;

    void WatchVideoAdForFreeCar();
    void RewardForCar();
    void CashAfterVideoAd();
    // Stops hearing the rewarded video's notifications (the controller is going).
    void unlisten_video();

private:
    // The rewarded video's notifications, heard while the garage waits for one.
    void listen_to_video(platform::RewardBasedVideoAd* video);
    void video_status(const std::string& text, bool button_on);

    hub::GameHub& hub_;
    hub::RoleCalls& calls_;
    platform::RewardBasedVideoAd* listened_video_ = nullptr;
    int video_loads_pending_ = 0;
};

}  // namespace sky::game
