/*
 * Checks how links leave the game: which addresses are accepted, what is logged, and how the
 * opener program is started. Most checks of the address use a recording function in place of the
 * start; tests of the start itself remove it and name their own program. The function, the program
 * and the headless switch are shared by the whole process, so a test that changes them has to
 * leave them as it found them.
 */
#include "engine/services/url_opener.h"

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sky {
namespace {

using Argv = std::vector<std::string>;

// Every test starts with a recording opener, so nothing here can ever start a real browser.
class UrlOpener : public testing::Test {
protected:
    void SetUp() override {
        // Returning true plays an opener that started, so open_url goes through its success path.
        set_url_opener_for_tests([this](const Argv& argv) {
            calls.push_back(argv);
            return true;
        });
    }
    // An empty function brings back the real start, and the program name returns to xdg-open for
    // whatever runs next.
    void TearDown() override {
        set_url_opener_for_tests({});
        set_opener_program("xdg-open");
    }
    std::vector<Argv> calls;
};

TEST_F(UrlOpener, PassesWebAndStoreLinksAsOneArgument) {
    for (const char* url : {"https://example.com/", "http://example.com/a?b=c&d=e#f",
                            "market://details?id=com.example.game", "HTTPS://EXAMPLE.COM",
                            "https://example.com/a b;c$(rm -rf x)`id`'\"|&<>*",
                            "https://例え.jp/パス"}) {
        SCOPED_TRACE(url);
        calls.clear();
        LogCapture cap;
        EXPECT_TRUE(open_url(url));
        // One call with two entries: the program and the whole link. Spaces, quotes and $( ) stay
        // inside that single argument, because no shell splits or runs them.
        EXPECT_EQ(calls, (std::vector<Argv>{{"xdg-open", url}}));
        EXPECT_EQ(cap.texts(), (std::vector<std::string>{std::string("opening link: ") + url})) << "windowed runs log the address too";
    }
}

TEST_F(UrlOpener, RefusesOtherSchemesAndControlCharacters) {
    for (const char* url : {"", "file:///etc/passwd", "javascript:alert('http://x')",
                            "ftp://example.com", "mailto:a@example.com", "https://", "https:/x",
                            "--help https://x", " https://example.com", "example.com",
                            "https://a\nFAKE LOG LINE", "https://a\r", "https://a\x1b[2J",
                            "https://a\x7f", "https://a\xc2\x9b" "31m", "https://a\tb"}) {
        SCOPED_TRACE(url);
        LogCapture cap;
        EXPECT_FALSE(open_url(url));
        ASSERT_EQ(cap.lines().size(), 1u);
        // The refused link may hold a line break or an escape sequence; neither may reach the log,
        // where it could fake a line or drive the terminal.
        for (unsigned char ch : cap.lines()[0].text) EXPECT_FALSE(ch < 0x20 || ch == 0x7f);
    }
    EXPECT_TRUE(calls.empty());
}

// Runs the real start path with a script that prints its arguments to the stdout it inherits.
// Reading the pipe to its end waits exactly as long as the script runs: no clock involved.
TEST_F(UrlOpener, RealStartDeliversUrlUntouchedAndNoOpenFiles) {
    test::TempDir d;
    std::string script = test::write_file(d / "opener.sh",
                                          "#!/bin/sh\n"
                                          "printf '%s\\n' \"$#\"\n"
                                          "printf '%s' \"$1\"\n"
                                          "[ -e /proc/self/fd/9 ] && printf '\\nfd 9 leaked'\n"
                                          "exit 0\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    set_url_opener_for_tests({});
    set_opener_program(script);
    ASSERT_EQ(fcntl(9, F_GETFD), -1) << "fd 9 already in use";
    int leak = open("/dev/null", O_RDONLY);  // deliberately inheritable
    // dup2 makes a descriptor that stays open across exec, so the script would see fd 9 unless the
    // start path closes it.
    ASSERT_EQ(dup2(leak, 9), 9);
    close(leak);

    const std::string url = "https://example.com/a b;c$(touch pwned)'\"`id` && echo";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // Text still buffered for the test's own output would otherwise end up in the pipe.
    std::fflush(stdout);
    int saved = dup(1);
    dup2(out[1], 1);
    // From here only fd 1 and the started script hold the writing end; once fd 1 is restored, the
    // pipe ends when the script does.
    close(out[1]);
    bool started = open_url(url);
    dup2(saved, 1);
    close(saved);
    close(9);

    std::string printed;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) printed.append(buf, n);
    close(out[0]);
    EXPECT_TRUE(started);
    // The script prints its argument count, then the first argument with no line break. A split
    // link would change the 1, and a leaked fd 9 would add a line.
    EXPECT_EQ(printed, "1\n" + url);
}

// A program that cannot be started has to be known before open_url returns, so the caller gets
// false and not just a later log line.
TEST_F(UrlOpener, MissingOpenerFailsWithOneLine) {
    set_url_opener_for_tests({});
    set_opener_program("/nonexistent/skyhaul-opener");
    LogCapture cap;
    EXPECT_FALSE(open_url("https://example.com/"));
    EXPECT_EQ(cap.texts(), (std::vector<std::string>{"opening link: https://example.com/",
                                                     "cannot start /nonexistent/skyhaul-opener to open a link: no such program"}));
}

TEST_F(UrlOpener, HeadlessRunsLogLinksAndStartNothing) {
    test::TempDir d;
    // If it ever ran, the script would leave a file named after itself with ".ran" added.
    std::string script = test::write_file(d / "opener.sh", "#!/bin/sh\ntouch \"$0.ran\"\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    set_url_opener_for_tests({});
    set_opener_program(script);
    set_links_logged_only(true);
    LogCapture cap;
    EXPECT_TRUE(open_url("https://example.com/page"));
    EXPECT_FALSE(open_url("file:///etc/passwd"));  // still refused, not logged as opened
    // TearDown does not reset this switch, so it is turned off here, before the checks.
    set_links_logged_only(false);
    EXPECT_TRUE(cap.contains_part("link not opened (headless): https://example.com/page"));
    EXPECT_FALSE(std::filesystem::exists(script + ".ran"));
}

}  // namespace
}  // namespace sky
