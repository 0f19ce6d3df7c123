#pragma once
// The garage of the game controller: browsing the helicopters, their stats and locks, selection.
// Nothing is spent: a helicopter is available once the lifetime cash or the videos watched reach
// its threshold (hub/progress_rules.h), worked out again every time its page is drawn.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "hub/game_hub.h"
#include "hub/role_calls.h"

namespace sky {
class Image;
class Text;
}  // namespace sky

namespace sky::game {

class Garage {
public:
    Garage(hub::GameHub& hub, hub::RoleCalls& calls) : hub_(hub), calls_(calls) {}

    Ref<GameObject> GarageObj, Lock, SelectPlayerBtn;
    std::vector<Ref<GameObject>> DummyHelicopters;
    // Texts; PriceTxt also carries an AnimatedText.
    Ref<Text> VideosToWatch, VideosWatched, SpeedStat, EngineStat, PriceTxt;
    Ref<Image> VideosFillImg, SpeedStatImg, EngineStatImg;
    // The page's title: the name of the helicopter shown, from the names in garage order.
    Ref<Text> HelicopterName;
    std::vector<std::string> HelicopterNames;
    float ValueToMinus = 0;

    void GoToGarage();
    void OpenGarage(int No);
    void CloseGarage();
    void Next();
    void Previous();
    void SelectPlayer();
    void ResetCar();
    // PLAY on a locked page: says why nothing flies and returns true.
    bool garage_refuses_play();

private:
    hub::GameHub& hub_;
    hub::RoleCalls& calls_;
};

}  // namespace sky::game
