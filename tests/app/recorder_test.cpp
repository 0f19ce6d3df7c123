#include "app/recorder.h"

#include <gtest/gtest.h>

#include "app/script.h"
#include "tests/support/engine_fixture.h"

namespace sky::app {
namespace {

class RecorderTest : public test::EngineFixture {
protected:
    // One frame as the program runs it: the recorder told the frame's time first.
    void frame(Recorder& r) {
        r.frame(run_time, frame_seconds);
        step();
        run_time += frame_seconds;
    }
    std::string written() const { return test::read_file(dir / "run.replay"); }
    double run_time = 0;
};

// Lines are held back for at most a second of the run, and every one reaches every file by the
// end, in order, as a script that parses back to the same presses.
TEST_F(RecorderTest, BatchedLinesReachEveryFileWithinASecondAndAllByTheEnd) {
    Recorder& r = engine.add_system<Recorder>(engine);
    std::string why;
    ASSERT_TRUE(r.open(dir / "run.replay", why)) << why;
    ASSERT_TRUE(r.open(dir / "copy.replay", why)) << why;
    r.begin(7, {{"Best Score", 3}});
    frame(r);
    engine.keyboard().press("Up");
    frame(r);
    EXPECT_EQ(written(), "") << "written before a second of the run went by";
    for (int i = 0; i < 60; ++i) frame(r);
    EXPECT_NE(written().find("key_down Up"), std::string::npos) << "held back for over a second";
    engine.keyboard().release("Up");
    frame(r);
    // A name longer than a short string holds.
    engine.keyboard().press("Keypad Multiply Long Name");
    frame(r);
    r.end(run_time);

    const std::string text = written();
    EXPECT_EQ(text, test::read_file(dir / "copy.replay"));
    ParsedScript parsed = parse_script(text);
    ASSERT_EQ(parsed.error, "");
    std::vector<std::string> lines;
    for (const ScriptCommand& c : parsed.commands) lines.push_back(c.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"0 seed 7", "0 store", "0 store \"Best Score\" 3", "0 dt 0.016666666666666666",
                                               "0.016666666666666666 key_down Up", "1.0333333333333345 key_up Up",
                                               "1.0500000000000012 key_down Keypad Multiply Long Name", "1.0666666666666678 quit"}));
}

// A recorder dropped without end() (the program leaving on an error) still writes what it held.
TEST_F(RecorderTest, LinesHeldBackAreWrittenWhenTheRecorderGoes) {
    {
        Recorder r(engine);
        std::string why;
        ASSERT_TRUE(r.open(dir / "run.replay", why)) << why;
        r.begin(1, {});
        r.frame(0, frame_seconds);
        r.keep("0.5 watch Canvas");
    }
    EXPECT_EQ(written(), "# skyhaul replay: play it back with --script\n0 seed 1\n0 store\n0 dt 0.016666666666666666\n0 watch Canvas\n");
}

}  // namespace
}  // namespace sky::app
