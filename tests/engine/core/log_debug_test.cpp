// Debug lines: always heard by a capture, kept out of the console, the log file and the kept
// lines until debug logging is switched on.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace sky::log_debug_test {
namespace {

// Compares the whole text, not a part of it, and ignores the level.
bool kept(const std::string& text) {
    auto lines = Log::kept_lines();
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
}

// Each test leaves the log as the other tests expect it: console on, no file, debug off.
class LogDebug : public ::testing::Test {
protected:
    LogDebug() { Log::set_debug(false); }
    ~LogDebug() override {
        Log::set_debug(false);
        // Runs before the member dir is destroyed, so file logging has ended by the time the
        // TempDir goes.
        Log::set_file({});
        Log::set_console(true);
    }
    test::TempDir dir;
};

TEST_F(LogDebug, OffADebugLineReachesOnlyTheCapture) {
    Log::set_file(dir / "log.txt");
    LogCapture capture;
    testing::internal::CaptureStderr();
    // The two info lines around the debug one are controls: they must arrive in the console and in
    // the file, so the missing middle line is down to its level.
    Log::info("before the rope");
    Log::debug("Wanted: 6 Actual: 6.6");
    Log::info("after the rope");
    std::string console = testing::internal::GetCapturedStderr();
    // File logging ends before the file is read back below.
    Log::set_file({});

    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[1].level, LogLevel::Debug);
    EXPECT_EQ(capture.lines()[1].text, "Wanted: 6 Actual: 6.6");
    std::string file = test::read_file(dir / "log.txt");
    for (const std::string& seen : {console, file}) {
        EXPECT_EQ(seen.find("Wanted"), std::string::npos) << seen;
        EXPECT_NE(seen.find("before the rope"), std::string::npos) << seen;
        EXPECT_NE(seen.find("after the rope"), std::string::npos) << seen;
    }
    EXPECT_FALSE(kept("Wanted: 6 Actual: 6.6"));
    EXPECT_TRUE(kept("after the rope"));
}

TEST_F(LogDebug, OnADebugLineReachesEverySinkMarked) {
    Log::set_debug(true);
    EXPECT_TRUE(Log::debug_enabled());
    Log::set_file(dir / "log.txt");
    LogCapture capture;
    testing::internal::CaptureStderr();
    Log::debug("Crate");
    std::string console = testing::internal::GetCapturedStderr();
    Log::set_file({});

    EXPECT_TRUE(capture.contains("Crate")) << "the capture keeps the plain text";
    // The "debug: " mark belongs to what is written out. The capture and the kept lines hold the
    // bare text and carry the level in a separate field.
    EXPECT_NE(console.find("debug: Crate\n"), std::string::npos) << console;
    EXPECT_NE(test::read_file(dir / "log.txt").find("debug: Crate\n"), std::string::npos);
    EXPECT_TRUE(kept("Crate"));
    EXPECT_EQ(Log::kept_lines().back().level, LogLevel::Debug);
}

TEST_F(LogDebug, DebugIsWantedWhenSwitchedOnOrWhileACaptureListens) {
    // Wanted is a wider question than enabled: with debug off, a live capture alone is enough to
    // make it true, and its end of scope makes it false again.
    EXPECT_FALSE(Log::debug_wanted());
    {
        LogCapture capture;
        EXPECT_TRUE(Log::debug_wanted());
    }
    EXPECT_FALSE(Log::debug_wanted()) << "the capture has gone";
    Log::set_debug(true);
    EXPECT_TRUE(Log::debug_wanted());
}

}  // namespace
}  // namespace sky::log_debug_test
