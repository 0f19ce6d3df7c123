/*
 * Six independent axis locks packed into the low bits of one value, with the constexpr operators a
 * scoped enum needs before its values can be combined and tested.
 */
#pragma once
// Axes a rigid body may not move along or turn about. The axes are the world's.
#include <cstdint>

namespace sky {

enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    // Covers bits 0 to 2, as FreezeRotation covers bits 3 to 5; these masks must change together
    // with the single flags.
    FreezePosition = 0b000111,
    FreezeRotation = 0b111000,
    FreezeAll = 0b111111,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
// Masked to the six defined bits, so ~FreezePositionX is 0b111110 and ~FreezeAll equals None.
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<std::uint32_t>(a) & 0b111111u);
}
// With flags None this is true for every set, while has_any is false.
constexpr bool has_all(RigidbodyConstraints set, RigidbodyConstraints flags) { return (set & flags) == flags; }
constexpr bool has_any(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (set & flags) != RigidbodyConstraints::None;
}

}  // namespace sky
