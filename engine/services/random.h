#pragma once
// Seedable random numbers that give the same sequence for the same seed on every run, compiler
// and platform (xoshiro256**, seeded through splitmix64). The std distributions are not used:
// their output differs between standard libraries.
#include <cstdint>
#include <glm/glm.hpp>

namespace sky {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { this->seed(seed); }

    void seed(std::uint64_t seed);

    std::uint64_t next_u64();
    // Uniform in [min, max_exclusive); min when max_exclusive <= min.
    int range(int min, int max_exclusive);
    // Uniform between min and max (max itself may come up through rounding).
    float range(float min, float max);
    // Uniform in [0, 1).
    float value();
    // Uniform inside the unit ball (length <= 1).
    glm::vec3 inside_unit_sphere();

private:
    std::uint64_t s_[4];
};

}  // namespace sky
