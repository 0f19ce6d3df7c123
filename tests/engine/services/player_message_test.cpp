// A message with holes for what only the system can say: the English text fills them in order.
#include <gtest/gtest.h>

#include "engine/services/player_message.h"

namespace sky::test {
namespace {

TEST(PlayerMessage, FillsEachHoleWithTheNextPiece) {
    struct Case {
        PlayerMessage message;
        const char* text;
    };
    const Case cases[] = {
        {{"Progress cannot be saved."}, "Progress cannot be saved."},
        {{"Saved to {}: {}", {"/tmp/a {}", "Disk full"}}, "Saved to /tmp/a {}: Disk full"},  // pieces stay as they are
        {{"{} and {}", {"one"}}, "one and {}"},
        {{"none", {"unused"}}, "none"},
        {{"", {}}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.message.text(), c.text) << c.message.pattern;
    EXPECT_TRUE(PlayerMessage{}.empty());
}

}  // namespace
}  // namespace sky::test
