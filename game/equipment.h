#pragma once
// The helicopter's mission equipment on the game controller: the rope copy of the cargo
// missions and its drop button, the water spray of the fire missions, missiles and the HUD
// buttons of the helicopter's own weapons, and the resets of all of it at a mission's end.
#include "engine/core/ref.h"
#include "game/player_helicopter.h"
#include "hub/game_hub.h"
#include "hub/role_calls.h"

namespace sky::game {

class Equipment {
public:
    Equipment(hub::GameHub& hub, hub::RoleCalls& calls, PlayerHelicopter& flight)
        : hub_(hub), calls_(calls), flight_(flight) {}

    Ref<GameObject> WaterBtn, RopePrefab, Missile;

    // Hangs the rope copy under the helicopter at the start of a cargo mission, straightens it
    // later, releases the cargo.
    void SetUpRope();
    void ResetRopeRotation();
    void DropObject();
    void StartSprayWater();
    void StopSprayWater();
    void ShootMissile();
    // The combat and cargo equipment cleared; the water spray cleared; the rope removed.
    void ResetHealth();
    void ResetWater();
    void resetRope();
    // The HUD buttons and equipment mission `mission` flies with, by the mission table.
    void equip_for_mission(int mission);
    // Points the HUD's gun and rocket buttons at the spawned helicopter's weapons.
    void arm_weapon_buttons();

private:
    hub::GameHub& hub_;
    hub::RoleCalls& calls_;
    PlayerHelicopter& flight_;
};

}  // namespace sky::game
