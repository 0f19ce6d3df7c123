/*
 * Checks how a command line becomes options: what each option sets, what holds when it is left
 * out, and what a bad line is told. The tests go through parse(), which puts a program name in
 * front of the arguments and hands them to parse_options as main would. The result carries the
 * options and an error text side by side, and the error is empty for a good line. Paths and
 * addresses are compared as the text that was given.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace sky::app {
namespace {

// The arguments are taken by value, so the insertion changes only this copy. There is no null
// pointer after the last one, as main's list would have, so the parser has to go by the count.
ParsedOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "skyhaul");
    return parse_options(static_cast<int>(args.size()), args.data());
}

TEST(Options, ReadsEveryOption) {
    ParsedOptions p = parse({"--headless", "--scene", "scenes/x.json", "--data-dir", "/tmp/d", "--seed", "42",
                             "--frames", "10", "--seconds", "2.5", "--script", "s.txt", "--state", "o.json",
                             "--window", "800x600", "--fullscreen"});
    // Stops the test here on an error, because the lines below read optional values that a failed
    // parse may have left empty.
    ASSERT_EQ(p.error, "");
    const Options& o = p.options;
    EXPECT_EQ(o.mode, RunMode::Headless);
    EXPECT_EQ(*o.scene, "scenes/x.json");
    EXPECT_EQ(*o.data_dir, "/tmp/d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(*o.frames, 10);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.window_width, 800);
    EXPECT_EQ(o.window_height, 600);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.window_set);
    // window_set tells a size that was asked for from the default one, which the numbers alone
    // could not show.
    EXPECT_FALSE(parse({}).options.window_set) << "the remembered window then decides";
    EXPECT_TRUE(parse({"--windowed"}).options.windowed);
    EXPECT_EQ(parse({}).options.mode, RunMode::Windowed);
    EXPECT_EQ(parse({}).options.ads, "fill");
    EXPECT_EQ(parse({"--ads", "slow"}).options.ads, "slow");
    EXPECT_EQ(parse({"--offscreen"}).options.mode, RunMode::Offscreen);
}

TEST(Options, AutoplayFliesOneMissionOrAllInOrder) {
    EXPECT_EQ(parse({"--autoplay", "7"}).options.autoplay, std::vector<int>{7});
    // "all" is spelled out as the list 1 to 15, so entry i holds mission i + 1. The size is
    // asserted before the loop indexes into it.
    const std::vector<int> all = parse({"--autoplay", "all"}).options.autoplay;
    ASSERT_EQ(all.size(), 15u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(all[i], i + 1);
    EXPECT_TRUE(parse({}).options.autoplay.empty());
    EXPECT_EQ(*parse({"--record", "run.replay"}).options.record, "run.replay");
    EXPECT_EQ(parse({"--autoplay", "all"}).options.pilot, "world");
    EXPECT_EQ(parse({"--autoplay", "all", "--pilot", "screen"}).options.pilot, "screen");
    EXPECT_EQ(parse({"--pilot", "screen", "--autoplay", "3"}).options.pilot, "screen") << "in either order";
}

TEST(Options, BadCommandLinesNameTheOption) {
    // expected is a part of the message, looked for anywhere in it, so the wording around it may
    // change.
    struct Case {
        std::vector<const char*> args;
        const char* expected;
    };
    // The values sit at the edges: 0 and 16 are just outside missions 1 to 15, and 0 is the first
    // number of seconds refused. "nan" needs its own check, since comparing it with 0 is false
    // either way. "All" and "NoFill" show that case matters. A lone --pilot can be judged only
    // after the whole line is read, as --autoplay may follow it.
    const Case cases[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--frames", "-3"}, "option --frames wants a whole number"},
        {{"--seconds", "0"}, "option --seconds wants a number above 0"},
        {{"--seconds", "nan"}, "option --seconds wants a number above 0"},
        {{"--seed", "x"}, "option --seed wants a whole number"},
        {{"--window", "800"}, "option --window wants WIDTHxHEIGHT"},
        {{"--scene", ""}, "option --scene needs a non-empty value"},
        {{"--headless", "--offscreen"}, "cannot be used together"},
        {{"--ads", "NoFill"}, "option --ads wants fill, nofill or slow, not 'NoFill'"},
        {{"--ads"}, "option --ads needs a value"},
        {{"--autoplay", "0"}, "option --autoplay wants a mission number from 1 to 15 or 'all'"},
        {{"--autoplay", "16"}, "option --autoplay wants a mission number from 1 to 15 or 'all'"},
        {{"--autoplay", "All"}, "option --autoplay wants a mission number from 1 to 15 or 'all'"},
        {{"--record", ""}, "option --record needs a non-empty value"},
        {{"--autoplay", "all", "--pilot", "eyes"}, "option --pilot wants world or screen, not 'eyes'"},
        {{"--autoplay", "all", "--pilot"}, "option --pilot needs a value"},
        {{"--pilot", "screen"}, "--pilot chooses the autopilot's pilot: it needs --autoplay"},
        {{"--fullscreen", "--windowed"}, "--fullscreen and --windowed cannot be used together"},
    };
    for (const auto& c : cases) {
        std::string error = parse(c.args).error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.args.front() << " gave: " << error;
    }
}

TEST(Options, CrossPromotionCatalogue) {
    EXPECT_FALSE(parse({}).options.xpr_catalogue);
    EXPECT_EQ(*parse({"--xpr-catalogue", "http://127.0.0.1:8765/ad/1.json"}).options.xpr_catalogue,
              "http://127.0.0.1:8765/ad/1.json");
    // A missing value and an empty one are different mistakes with different messages.
    EXPECT_NE(parse({"--xpr-catalogue"}).error.find("needs a value"), std::string::npos);
    EXPECT_NE(parse({"--xpr-catalogue", ""}).error.find("non-empty"), std::string::npos);
}

}  // namespace
}  // namespace sky::app
