#include "engine/physics/detail/mass_properties.h"

#include <algorithm>

namespace sky::physics_detail {

MassProperties compute_mass_properties(const std::vector<MassPart>& parts, float mass, const Vec3* center_override) {
    MassProperties out;
    float volume = 0;
    for (const MassPart& p : parts) volume += p.volume;
    if (!(volume > 0)) {
        out.center_of_mass = center_override ? *center_override : Vec3(0);
        out.inertia = Vec3(0.4f * mass);
        return out;
    }
    Vec3 com(0);
    for (const MassPart& p : parts) com += p.position * (p.volume / volume);
    if (center_override) com = *center_override;
    glm::mat3 inertia(0.0f);
    for (const MassPart& p : parts) {
        float m = mass * p.volume / volume;
        glm::mat3 r = glm::mat3_cast(p.rotation);
        glm::mat3 local(0.0f);
        local[0][0] = m * p.unit_inertia.x;
        local[1][1] = m * p.unit_inertia.y;
        local[2][2] = m * p.unit_inertia.z;
        // Parallel axes: m (|d|² I - d dᵀ) about the centre of mass.
        Vec3 d = p.position - com;
        glm::mat3 shift = glm::mat3(glm::dot(d, d)) - glm::outerProduct(d, d);
        inertia += r * local * glm::transpose(r) + m * shift;
    }
    out.center_of_mass = com;
    // Bullet takes a diagonal tensor; a part turned off the body's axes loses its cross terms.
    float floor = 1e-6f * mass;
    out.inertia = Vec3(std::max(inertia[0][0], floor), std::max(inertia[1][1], floor), std::max(inertia[2][2], floor));
    return out;
}

}  // namespace sky::physics_detail
