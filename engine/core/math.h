#pragma once
// Vector types and the engine's conventions: left-handed, X right, Y up, Z forward, degrees in
// public angles, Euler angles applied roll (Z), then pitch (X), then yaw (Y). glm's rotation
// formulas already turn +Z toward +X for a positive angle about +Y, so only the renderer has to
// care about handedness.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sky {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 vec3_forward{0, 0, 1};
inline constexpr Vec3 vec3_up{0, 1, 0};
inline constexpr Vec3 vec3_right{1, 0, 0};

inline Quat quat_identity() { return Quat(1, 0, 0, 0); }

// Rotation from Euler angles in degrees (x = pitch, y = yaw, z = roll).
Quat quat_from_euler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), such that quat_from_euler gives q back.
Vec3 quat_to_euler(const Quat& q);
Quat quat_angle_axis(float degrees, const Vec3& axis);
// Rotation whose forward (+Z) points along forward with up as close to up as possible.
Quat quat_look_rotation(const Vec3& forward, const Vec3& up = vec3_up);
float quat_angle_between(const Quat& a, const Quat& b);  // degrees

Mat4 trs_matrix(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace sky
