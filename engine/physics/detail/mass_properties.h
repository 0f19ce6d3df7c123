#pragma once
// Centre of mass and inertia of a body from its colliders, at uniform density.
#include <vector>

#include "engine/core/math.h"

namespace sky::physics_detail {

struct MassPart {
    Vec3 position;  // the shape's centre, from the body object's origin along its axes
    Quat rotation;  // the shape's axes relative to the body object's
    float volume;
    Vec3 unit_inertia;  // per unit mass, about the centre, along the shape's axes
};

struct MassProperties {
    Vec3 center_of_mass{0, 0, 0};
    Vec3 inertia{0, 0, 0};  // diagonal along the body object's axes
};

// With no volume at all the body is treated as a ball of radius 1 at its origin. When
// center_override is given, the inertia is taken about that point instead.
MassProperties compute_mass_properties(const std::vector<MassPart>& parts, float mass, const Vec3* center_override);

}  // namespace sky::physics_detail
