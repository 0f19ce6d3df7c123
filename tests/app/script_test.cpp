/*
 * Checks the parser that turns a script's text into timed commands. Each line gives a time, a verb
 * and arguments, and comes back as a command that also knows the line it was written on. The
 * commands are sorted by time, and equal times keep their order. A bad line instead gives one
 * error text naming the line, and no commands. Nothing is played back here.
 */
#include "app/script.h"

#include <gtest/gtest.h>

namespace sky::app {
namespace {

TEST(Script, ParsesVerbsArgumentsCommentsAndSortsByTime) {
    ParsedScript s = parse_script(
        "# a whole-line comment\n"
        "\n"
        "2.5 key_up Left Shift   # key names keep their spaces\n"
        "0.5 key_down Left Shift\n"
        "1 watch \"/Canvas/Main Menu\" Spinner speed axis\n"
        "1 tap Space\n"
        "3 drag Joystick 0.25 1\n"
        "4 quit\n");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 6u);
    // Written second but first by time: 0.5 comes before 2.5.
    EXPECT_EQ(s.commands[0].verb, Verb::KeyDown);
    EXPECT_EQ(s.commands[0].args, std::vector<std::string>{"Left Shift"});
    // Equal times keep their written order.
    EXPECT_EQ(s.commands[1].verb, Verb::Watch);
    // The quotes hold the path together as one argument and are themselves dropped; the words
    // after it are split at spaces.
    EXPECT_EQ(s.commands[1].args, (std::vector<std::string>{"/Canvas/Main Menu", "Spinner", "speed", "axis"}));
    EXPECT_EQ(s.commands[2].verb, Verb::Tap);
    EXPECT_EQ(s.commands[3].args, std::vector<std::string>{"Left Shift"});
    EXPECT_EQ(s.commands[3].line, 3);
    EXPECT_EQ(s.commands[4].verb, Verb::Drag);
    EXPECT_EQ(s.commands[5].verb, Verb::Quit);

    // A controller's name takes the rest of the line without quotes, while pad_axis splits its
    // arguments. Numbers stay text in args.
    ParsedScript pad = parse_script("0 pad_plug Xbox Wireless Controller\n1 pad_axis lefty -0.5\n2 pad_tap dpup\n3 pad_unplug\n");
    ASSERT_EQ(pad.error, "");
    ASSERT_EQ(pad.commands.size(), 4u);
    EXPECT_EQ(pad.commands[0].args, std::vector<std::string>{"Xbox Wireless Controller"});
    EXPECT_EQ(pad.commands[1].args, (std::vector<std::string>{"lefty", "-0.5"}));
    EXPECT_EQ(pad.commands[2].verb, Verb::PadTap);
    EXPECT_EQ(pad.commands[3].verb, Verb::PadUnplug);
}

TEST(Script, MalformedLinesNameTheLineAndTheProblem) {
    struct Case {
        const char* text;
        const char* expected;  // part of the error
    };
    // The first case has a good line before the bad one, to show that the number is that of the
    // failing line. 99999999999 is a whole number but above 2147483647, the largest that 32 signed
    // bits hold. 0.00009 lies just under the smallest step, and nan and inf can be read as
    // numbers, so they need the range check.
    const Case cases[] = {
        {"1 key_down W\nsoon quit\n", "line 2: expected a time"},
        {"-1 quit\n", "line 1: expected a time"},
        {"1 fly W\n", "line 1: unknown verb 'fly'"},
        {"1\n", "line 1: expected \"<seconds> <verb> [args]\""},
        {"1 key_down\n", "line 1: 'key_down' takes 1 argument(s), got 0"},
        {"1 quit now\n", "line 1: 'quit' takes 0 argument(s), got 1"},
        {"1 drag Knob left 1\n", "line 1: 'drag' wants PATH X Y"},
        {"1 watch /A Spinner\n", "line 1: 'watch' takes a PATH, or a PATH, a COMPONENT and fields"},
        {"1 click \"/Canvas/Play\n", "line 1: unclosed quote"},
        {"1 state\n", "line 1: 'state' takes 1 argument(s), got 0"},
        {"0 dt 0\n", "line 1: 'dt' wants seconds from 0.0001 up to 1"},
        {"0 dt fast\n", "line 1: 'dt' wants seconds from 0.0001 up to 1"},
        // A step so small that game time never reaches the next line.
        {"0 dt 1e-300\n", "line 1: 'dt' wants seconds from 0.0001 up to 1"},
        {"0 dt 0.00009\n", "line 1: 'dt' wants seconds from 0.0001 up to 1"},
        {"0 dt nan\n", "line 1: 'dt' wants seconds from 0.0001 up to 1"},
        {"0 dt inf\n", "line 1: 'dt' wants seconds from 0.0001 up to 1"},
        {"0 dt 1.5\n", "line 1: 'dt' wants seconds from 0.0001 up to 1"},
        {"1 seed 5\n", "line 1: 'seed' belongs at time 0"},
        {"0 seed -5\n", "line 1: 'seed' wants a whole number"},
        {"0 store Cash\n", "line 1: 'store' takes nothing, or a KEY and a VALUE"},
        {"0 store Cash 99999999999\n", "line 1: 'store' wants a whole number VALUE that fits 32 bits"},
        {"2 store Cash 5\n", "line 1: 'store' belongs at time 0"},
        {"1 pad_down z\n", "line 1: unknown controller button 'z'"},
        {"1 pad_axis leftz 0.5\n", "line 1: unknown controller axis 'leftz'"},
        {"1 pad_axis leftx 1.5\n", "line 1: 'pad_axis' wants a value from -1 to 1"},
        {"1 pad_tap\n", "line 1: 'pad_tap' takes 1 argument(s), got 0"},
    };
    for (const auto& c : cases) {
        ParsedScript s = parse_script(c.text);
        EXPECT_NE(s.error.find(c.expected), std::string::npos) << c.text << " gave: " << s.error;
        // All or nothing: even the good first line of the first case must not come back, or half a
        // script could be played.
        EXPECT_TRUE(s.commands.empty()) << c.text;
    }
}

// Both ends of the range are allowed, 0.0001 and 1; the value between them is a sixtieth of a
// second. This is the other side of the 'dt' cases above, where 0.00009 and 1.5 are refused.
TEST(Script, FrameStepsFromTheFloorToOneSecondAreTaken) {
    for (const char* text : {"0 dt 0.0001\n", "0 dt 0.016666666666666666\n", "0 dt 1\n"}) {
        ParsedScript s = parse_script(text);
        EXPECT_TRUE(s.error.empty()) << text << " gave: " << s.error;
        EXPECT_EQ(s.commands.size(), 1u) << text;
    }
}

}  // namespace
}  // namespace sky::app
