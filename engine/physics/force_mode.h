#pragma once
// How a force or torque given to a rigid body turns into a change of velocity over one fixed
// step dt: Force changes it by F·dt/m, Acceleration by F·dt, Impulse by F/m, VelocityChange by
// F. Torques read the same with the inertia tensor in place of the mass.
#include <cstdint>

namespace sky {

enum class ForceMode : std::uint8_t { Force, Acceleration, Impulse, VelocityChange };

}  // namespace sky
