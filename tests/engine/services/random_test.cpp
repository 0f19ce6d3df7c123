#include "engine/services/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace sky {
namespace {

TEST(Random, SameSeedSameSequenceOnEveryPlatform) {
    // Pinned values (from an independent xoshiro256** and splitmix64): a change here changes
    // every seeded layout the game makes.
    Random r(2024);
    EXPECT_EQ(r.next_u64(), 0x0e48715a13d7772eULL);
    EXPECT_EQ(r.next_u64(), 0xc837f3ee8a7a1065ULL);
    EXPECT_EQ(r.next_u64(), 0x1272314b15ee5001ULL);
    std::vector<int> dice;
    for (int i = 0; i < 6; ++i) dice.push_back(r.range(0, 6));
    EXPECT_EQ(dice, (std::vector<int>{5, 3, 1, 0, 4, 1}));
    EXPECT_EQ(r.value(), 0x1.9f118p-5f);
    EXPECT_EQ(r.value(), 0x1.70d10ap-1f);

    Random a(7), b(7), c(8);
    std::vector<std::uint64_t> first;
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        first.push_back(a.next_u64());
        EXPECT_EQ(first.back(), b.next_u64());
        differs |= first.back() != c.next_u64();
    }
    EXPECT_TRUE(differs);
    a.seed(7);  // reseeding starts the sequence over
    for (std::uint64_t expected : first) EXPECT_EQ(a.next_u64(), expected);
}

TEST(Random, IntRangeStaysBelowTopAndCoversEveryValue) {
    struct Case {
        int min, max;
    };
    Random r(1);
    for (auto [min, max] : {Case{0, 1}, Case{-3, 4}, Case{10, 17}, Case{INT_MAX - 2, INT_MAX},
                            Case{INT_MIN, INT_MIN + 3}}) {
        SCOPED_TRACE(testing::Message() << min << ".." << max);
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) {
            int v = r.range(min, max);
            ASSERT_GE(v, min);
            ASSERT_LT(v, max);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(max - min));
    }
    // A span wider than INT_MAX must neither overflow nor squeeze into one half.
    bool low = false, high = false;
    for (int i = 0; i < 200; ++i) {
        int v = r.range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        (v < 0 ? low : high) = true;
    }
    EXPECT_TRUE(low && high);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, -2), 5);
}

TEST(Random, FloatsStayInTheirInterval) {
    Random r(3);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        float w = r.range(-2.5f, 4.0f);
        ASSERT_GE(w, -2.5f);
        ASSERT_LE(w, 4.0f);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

TEST(Random, SpherePointsFillTheBallUniformly) {
    Random r(5);
    int inner = 0;  // within half the radius: 1/8 of the volume
    std::set<int> octants;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = r.inside_unit_sphere();
        float len = glm::length(p);
        ASSERT_LE(len, 1.0f);
        inner += len < 0.5f;
        octants.insert((p.x < 0) | (p.y < 0) << 1 | (p.z < 0) << 2);
    }
    // Points on the surface, or radii drawn uniformly, would miss this by far.
    EXPECT_NEAR(static_cast<double>(inner) / n, 0.125, 0.015);
    EXPECT_EQ(octants.size(), 8u);
}

}  // namespace
}  // namespace sky
