#include "engine/core/math.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace sky {
namespace {

float wrap_degrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

}  // namespace

Quat quat_angle_axis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat quat_from_euler(const Vec3& d) {
    // Applied to a vector: roll first, then pitch, then yaw.
    return quat_angle_axis(d.y, vec3_up) * quat_angle_axis(d.x, vec3_right) * quat_angle_axis(d.z, vec3_forward);
}

Vec3 quat_to_euler(const Quat& q_in) {
    Quat q = glm::normalize(q_in);
    // Matrix of R = Ry * Rx * Rz; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(q);
    float sin_pitch = -m[2][1];  // row 1, column 2
    // From both sine and cosine: asin alone loses a tenth of a degree and more near +-90.
    float cos_pitch = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    float pitch = std::atan2(sin_pitch, cos_pitch);
    float yaw, roll;
    if (cos_pitch > 3e-4f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold roll into yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    return {wrap_degrees(glm::degrees(pitch)), wrap_degrees(glm::degrees(yaw)), wrap_degrees(glm::degrees(roll))};
}

Quat quat_look_rotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return quat_identity();
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any right axis.
        r = glm::cross(std::fabs(f.y) < 0.99f ? vec3_up : vec3_forward, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: where X, Y, Z go
    return glm::normalize(glm::quat_cast(m));
}

float quat_angle_between(const Quat& a, const Quat& b) {
    // From the rotation taking a to b; acos of their dot product cannot resolve small angles
    // in float (it says 0.04 degrees for a rotation and itself).
    Quat d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    return glm::degrees(2.0f * std::atan2(glm::length(Vec3(d.x, d.y, d.z)), std::fabs(d.w)));
}

Mat4 trs_matrix(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

}  // namespace sky
