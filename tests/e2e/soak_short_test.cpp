// The soak's short form: three minutes of game time under random input, across the screens the
// buttons lead to. Only error lines and stuck states fail it; memory is the long soak's business
// (`make soak`).
#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

TEST(SoakShort, RandomPlayLogsNoErrorsAndNeverGetsStuck) {
    TempDir dir;
    ProgramResult r = run_program(SKYHAUL_SOAK_BIN, {"--game-seconds", "180", "--seed", "18", "--data-dir",
                                                     (dir / "data").string()});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
}

}  // namespace
}  // namespace sky::test
