// The desktop program's own frame timing, which the browser build's benchmark sets beside the
// page's on the same flight: said on stderr in one line when SKYHAUL_FRAME_TIMES is set, and
// not at all otherwise.
#include <cstdlib>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

ProgramResult headless_frames(const TempDir& dir, bool timed) {
    if (timed) setenv("SKYHAUL_FRAME_TIMES", "1", 1);
    ProgramResult r = run_program(skyhaul_binary(), {"--headless", "--frames", "30", "--data-dir", (dir / "data").string()}, dir.path());
    unsetenv("SKYHAUL_FRAME_TIMES");
    return r;
}

TEST(FrameTimes, SaidOnceForTheRunOnlyWhenAskedFor) {
    TempDir dir;
    ProgramResult timed = headless_frames(dir, true);
    ASSERT_EQ(timed.exit_code, 0) << timed.err;
    std::smatch m;
    const std::regex line(R"(frame times: (\d+) frames, mean ([0-9.]+) ms, median ([0-9.]+) ms, slowest ([0-9.]+) ms\n)");
    ASSERT_TRUE(std::regex_search(timed.err, m, line)) << timed.err;
    EXPECT_EQ(m[1], "30");
    const double mean = std::stod(m[2]), median = std::stod(m[3]), slowest = std::stod(m[4]);
    EXPECT_GT(slowest, 0);
    EXPECT_LE(median, slowest);
    EXPECT_LE(mean, slowest);
    EXPECT_EQ(timed.out.find("frame times"), std::string::npos) << "stdout is the run's own lines";

    ProgramResult plain = headless_frames(dir, false);
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    EXPECT_EQ(plain.err.find("frame times"), std::string::npos) << plain.err;
}

}  // namespace
}  // namespace sky::test
