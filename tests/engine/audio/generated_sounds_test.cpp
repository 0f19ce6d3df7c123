// The game's generated sounds, read back through the engine's loader: each is there, of a
// sensible length, loud enough without clipping, free of clicks at its ends, and the engine
// loop joins end to start without a step.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"

namespace sky::audio_test {
namespace {

struct Expect {
    const char* name;
    double min_seconds, max_seconds;
    bool loops;
};

const Expect sounds[] = {
    {"btn_click", 0.03, 0.2, false}, {"Mcom", 1.2, 1.8, false},     {"Mfail", 1.2, 1.8, false},
    {"Massign", 0.5, 1.5, false},    {"SmallHit", 0.1, 0.5, false}, {"HeliCrash", 1.6, 2.5, false},
    {"Beep", 0.05, 0.4, false},      {"engine_loop", 1.0, 2.0, true},
};

double dbfs(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-9) / 32768.0); }

int percentile_99(std::vector<int> xs) {
    std::sort(xs.begin(), xs.end());
    return xs[xs.size() * 99 / 100];
}

TEST(GeneratedSounds, EachClipIsCleanAndLevel) {
    for (const Expect& e : sounds) {
        SCOPED_TRACE(e.name);
        auto clip = AudioClip::load(std::string(SKYHAUL_TEST_ASSETS) + "/sounds/" + e.name + ".wav", e.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->sample_rate(), 44100);
        EXPECT_GE(clip->length(), e.min_seconds);
        EXPECT_LE(clip->length(), e.max_seconds);

        const auto& s = clip->samples();
        int peak = 0;
        double energy = 0;
        for (std::int16_t x : s) {
            peak = std::max(peak, std::abs(static_cast<int>(x)));
            energy += static_cast<double>(x) * x;
        }
        EXPECT_LE(dbfs(peak), -1.0);
        EXPECT_GE(dbfs(peak), -8.0);
        EXPECT_GE(dbfs(std::sqrt(energy / static_cast<double>(s.size()))), -30.0);

        if (!e.loops) {
            // Starting or stopping away from zero is heard as a click.
            EXPECT_LE(std::abs(s.front()), 100);
            EXPECT_LE(std::abs(s.back()), 100);
        }
    }
}

TEST(GeneratedSounds, EngineLoopJoinsSmoothly) {
    auto clip = AudioClip::load(std::string(SKYHAUL_TEST_ASSETS) + "/sounds/engine_loop.wav", "engine_loop");
    ASSERT_TRUE(clip);
    const auto& s = clip->samples();
    const std::size_t n = s.size();
    ASSERT_GT(n, 4u);
    // Across the loop point the wave must step and bend no more than it does inside the clip.
    std::vector<int> steps, bends;
    for (std::size_t i = 2; i < n; ++i) {
        steps.push_back(std::abs(s[i] - s[i - 1]));
        bends.push_back(std::abs(s[i] - 2 * s[i - 1] + s[i - 2]));
    }
    int seam_step = std::abs(s[0] - s[n - 1]);
    int seam_bend = std::max(std::abs(s[0] - 2 * s[n - 1] + s[n - 2]), std::abs(s[1] - 2 * s[0] + s[n - 1]));
    EXPECT_LE(seam_step, percentile_99(steps));
    EXPECT_LE(seam_bend, percentile_99(bends));
}

}  // namespace
}  // namespace sky::audio_test
