#pragma once
// The AI helicopter's start area: the box of the trigger tagged "AiStart" around a chase's start
// marker. Flying up into it sends the AI helicopter off; so does leaving the area any other way
// (out under its floor, or over its top) and coming near the AI helicopter, so a chase can never
// be skipped by a low take-off.
#include "engine/core/game_object.h"

namespace sky::missions {

// Nearer than this to the waiting AI helicopter sends it off wherever the player is.
inline constexpr float ai_near_distance = 60;

// Whether `player` is still within the area: over the footprint of the area's box (at any height
// under its top, so also below its floor). An area without a box holds nobody.
bool inside_ai_start_area(const GameObject& area, const Vec3& player);

// Whether the AI helicopter at `ai` sets off now for a player at `player`.
bool ai_start_due(const GameObject& area, const Vec3& player, const Vec3& ai);

}  // namespace sky::missions
