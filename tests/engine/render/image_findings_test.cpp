// Images the fuzzer found, kept as cases: each is refused with a reason, without the decoder
// allocating what its header claims.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

TEST(ImageFindings, EachIsRefusedAndLogged) {
    int cases = 0;
    for (const auto& e : std::filesystem::directory_iterator(SKYHAUL_TEST_FIXTURES "/fuzz")) {
        if (e.path().filename().string().rfind("image_", 0) != 0) continue;
        ++cases;
        std::string bytes = test::read_file(e.path());
        EXPECT_EQ(Texture::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end())), nullptr) << e.path();
        LogCapture log;
        EXPECT_EQ(Texture::load(e.path()), nullptr) << e.path();
        EXPECT_TRUE(log.contains_part(e.path().string())) << e.path();
    }
    EXPECT_GT(cases, 0);
}

}  // namespace
}  // namespace sky
