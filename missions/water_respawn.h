#pragma once
// The fall into water on the game controller: the sinking, the black fade, the placement behind
// the nearest start marker, and the crash prompt's respawn.
#include <vector>

#include "engine/core/ref.h"
#include "engine/time/routine.h"
#include "hub/game_hub.h"
#include "hub/mission_table.h"
#include "hub/role_calls.h"

namespace sky::missions {

class WaterRespawn {
public:
    WaterRespawn(hub::GameHub& hub, hub::RoleCalls& calls) : hub_(hub), calls_(calls) {}

    // The marker the last respawn chose; the distance to each marker and the loop's index.
    Ref<GameObject> PostionToRespawn;
    std::vector<float> Dist = std::vector<float>(hub::mission_count, 0.0f);
    int temp = 0;

    void DroppedIntoWater();
    RoutineTask Fade_In_Out();
    void ReSpawnAfterWater();
    // The crash prompt's button.
    void resapwn();

private:
    hub::GameHub& hub_;
    hub::RoleCalls& calls_;
};

}  // namespace sky::missions
