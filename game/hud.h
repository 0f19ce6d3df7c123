#pragma once
// The flight HUD of the game controller: the altitude number and bar, the minimap switch, the
// helicopter's lights.
#include <cstdint>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/player_helicopter.h"
#include "hub/game_hub.h"

namespace sky {
class Image;
class Text;
}  // namespace sky

namespace sky::game {

class Hud {
public:
    Hud(hub::GameHub& hub, PlayerHelicopter& flight) : hub_(hub), flight_(flight) {}

    Ref<Text> AltitudeText;
    Ref<Image> AltitudeFillImg;
    float Altitude = 0;

    void CalculateAltitude();
    void ShowMiniMap();
    void HideMiniMap();
    void Blinker();

private:
    hub::GameHub& hub_;
    PlayerHelicopter& flight_;
    // The altitude's ray is cast once a fixed step (the world below moves only in steps): for
    // whom, from where and after which step it was last worked out, and the ground height the
    // ray found (none: nothing below).
    const GameObject* altitude_of_ = nullptr;
    Vec3 altitude_from_{0, 0, 0};
    std::int64_t altitude_step_ = -1;
    std::optional<float> altitude_ground_;
};

}  // namespace sky::game
