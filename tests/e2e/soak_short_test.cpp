// The soak's short form: three minutes of game time under random input, across the screens the
// buttons lead to, for a few seeds (22 once found a rope dragged across a jump of the helicopter
// in its long form). Only error lines and stuck states fail it; memory is the long soak's
// business (`make soak`).
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

TEST(SoakShort, RandomPlayLogsNoErrorsAndNeverGetsStuck) {
    const std::vector<std::string> seeds = {"18", "22", "5", "41"};
    std::vector<std::future<ProgramResult>> runs;
    for (const std::string& seed : seeds)
        runs.push_back(std::async(std::launch::async, [seed] {
            TempDir dir;
            return run_program(SKYHAUL_SOAK_BIN, {"--game-seconds", "180", "--seed", seed, "--data-dir", (dir / "data").string()});
        }));
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        ProgramResult r = runs[i].get();
        EXPECT_EQ(r.exit_code, 0) << "seed " << seeds[i] << ":\n" << r.out << r.err;
    }
}

}  // namespace
}  // namespace sky::test
