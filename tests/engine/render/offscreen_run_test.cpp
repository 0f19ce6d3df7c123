// The program's drawing run modes: offscreen runs that are bounded step fixed frames, so their
// screenshots come out the same every time; headless runs and runs with no display refuse what
// they cannot do, naming the flags that would work.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

struct Runs : ::testing::Test {
    TempDir dir;
    ProgramResult run(std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", (dir / "data").string()});
        return run_program(skyhaul_binary(), args, dir.path());
    }
};

TEST_F(Runs, BoundedOffscreenRunsDrawTheSameFramesEveryTime) {
    for (const char* shot : {"a.png", "b.png"}) {
        ProgramResult r = run({"--offscreen", "--window", "320x180", "--scene", "scenes/test_card.json", "--frames", "40",
                               "--screenshot", shot, "--state", std::string(shot) + ".json"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    std::string a = read_file(dir / "a.png"), b = read_file(dir / "b.png");
    EXPECT_GT(a.size(), 1000u);
    EXPECT_EQ(a, b) << "two runs of the same frames drew different pictures";
    EXPECT_EQ(nlohmann::json::parse(read_file(dir / "a.png.json"))["frame"], 40);
}

TEST_F(Runs, WhatCannotBeDrawnIsRefusedWithTheFlagsThatWork) {
    ProgramResult headless = run({"--headless", "--frames", "1", "--screenshot", "x.png"});
    EXPECT_EQ(headless.exit_code, 2);
    EXPECT_NE(headless.err.find("--offscreen"), std::string::npos) << headless.err;

    // No display at all: one line naming both ways to run without one.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ProgramResult windowed = run({"--frames", "1"});
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) ::setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    EXPECT_EQ(windowed.exit_code, 2);
    EXPECT_NE(windowed.err.find("--offscreen"), std::string::npos) << windowed.err;
    EXPECT_NE(windowed.err.find("--headless"), std::string::npos) << windowed.err;
    EXPECT_EQ(std::count(windowed.err.begin(), windowed.err.end(), '\n'), 1) << windowed.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

}  // namespace
}  // namespace sky::test
