// The desktop window between runs, on a virtual display (xvfb-run): a windowed run remembers its
// size in the config folder under --data-dir and the next run opens at it, --window wins over
// it; F11 and Alt+Enter switch fullscreen and the next run opens so, unless --windowed; F12 saves a time-stamped
// screenshot under --data-dir; offscreen runs write neither.
#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* xvfb_run = "/usr/bin/xvfb-run";

// Width and height from a PNG's header.
std::pair<int, int> png_size(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

class DesktopWindow : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        if (!fs::exists(xvfb_run)) GTEST_SKIP() << "no xvfb-run";
        // On a display SDL starts D-Bus, whose library keeps a buffer to the end of the process;
        // a sanitizer build of the program would report it as a leak of ours.
        write_file(dir / "lsan.supp", "leak:libdbus-1.so\n");
        const char* old = std::getenv("LSAN_OPTIONS");
        old_lsan_ = old ? std::optional<std::string>(old) : std::nullopt;
        std::string opts = (old && *old ? std::string(old) + ":" : std::string()) + "suppressions=" + (dir / "lsan.supp").string();
        setenv("LSAN_OPTIONS", opts.c_str(), 1);
        lsan_set_ = true;
        // Windowed runs follow the real clock: room for slow frames between the key and the end.
        write_file(dir / "shot.txt", "0.5 tap F12\n3.0 quit\n");
        write_file(dir / "quit.txt", "0.5 quit\n");
    }
    ProgramResult windowed(std::vector<std::string> args, const char* script) {
        std::vector<std::string> all = {"-a", "-s", "-screen 0 1600x1000x24", skyhaul_binary(), "--data-dir",
                                         (dir / "data").string(), "--script", (dir / script).string()};
        all.insert(all.end(), args.begin(), args.end());
        // Two xvfb-run -a starting at once can pick the same display; the loser tries again.
        ProgramResult r;
        for (int attempt = 0; attempt < 4; ++attempt) {
            r = run_program(xvfb_run, all, dir.path());
            if (r.err.find("Xvfb failed to start") == std::string::npos) break;
        }
        return r;
    }
    void TearDown() override {
        if (!lsan_set_) return;
        if (old_lsan_) setenv("LSAN_OPTIONS", old_lsan_->c_str(), 1);
        else unsetenv("LSAN_OPTIONS");
    }
    std::optional<std::string> old_lsan_;
    bool lsan_set_ = false;
    nlohmann::json remembered() { return nlohmann::json::parse(read_file(dir / "data" / "config" / "window.json")); }
};

TEST_F(DesktopWindow, RemembersItsSizeAndFullscreenTheCommandLineWinsAndF12SavesUnderTheDataDir) {
    ProgramResult first = windowed({"--window", "800x450"}, "shot.txt");
    ASSERT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(remembered()["width"], 800);
    EXPECT_EQ(remembered()["height"], 450);
    EXPECT_EQ(remembered()["fullscreen"], false);
    int shots = 0;
    for (const auto& e : fs::directory_iterator(dir / "data" / "screenshots")) {
        EXPECT_EQ(e.path().filename().string().rfind("skyhaul-", 0), 0u) << e.path();
        EXPECT_EQ(png_size(e.path()), std::make_pair(800, 450));
        ++shots;
    }
    EXPECT_EQ(shots, 1);

    ProgramResult second = windowed({"--screenshot", "again.png"}, "quit.txt");
    ASSERT_EQ(second.exit_code, 0) << second.err;
    EXPECT_EQ(png_size(dir / "again.png"), std::make_pair(800, 450)) << "opened at the remembered size";

    ProgramResult third = windowed({"--window", "1024x576", "--screenshot", "wins.png"}, "quit.txt");
    ASSERT_EQ(third.exit_code, 0) << third.err;
    EXPECT_EQ(png_size(dir / "wins.png"), std::make_pair(1024, 576)) << "--window wins";
    EXPECT_EQ(remembered()["width"], 1024);

    // F11 fills the virtual screen; the next run comes back fullscreen, --windowed brings back
    // the window as it was.
    // F11 in, Alt+Enter out, F11 in again: ends fullscreen only if all three switched.
    // A second apart, so that even slow frames see each switch on its own.
    write_file(dir / "f11.txt", "0.5 tap F11\n1.5 key_down Left Alt\n1.6 tap Return\n2.8 tap F11\n"
                                "3.9 key_up Left Alt\n4.5 quit\n");
    ProgramResult f11 = windowed({}, "f11.txt");
    ASSERT_EQ(f11.exit_code, 0) << f11.err;
    EXPECT_EQ(remembered()["fullscreen"], true);
    EXPECT_EQ(remembered()["width"], 1024) << "the windowed size is kept for later";
    ProgramResult full = windowed({"--screenshot", "full.png"}, "quit.txt");
    ASSERT_EQ(full.exit_code, 0) << full.err;
    EXPECT_EQ(png_size(dir / "full.png"), std::make_pair(1600, 1000));
    ProgramResult back = windowed({"--windowed", "--screenshot", "back.png"}, "quit.txt");
    ASSERT_EQ(back.exit_code, 0) << back.err;
    EXPECT_EQ(png_size(dir / "back.png"), std::make_pair(1024, 576));
    EXPECT_EQ(remembered()["fullscreen"], false);

    // Too small a window is made the smallest the UI is laid out for.
    ProgramResult tiny = windowed({"--window", "320x200", "--screenshot", "tiny.png"}, "quit.txt");
    ASSERT_EQ(tiny.exit_code, 0) << tiny.err;
    EXPECT_EQ(png_size(dir / "tiny.png"), std::make_pair(640, 360));
}

TEST_F(DesktopWindow, OffscreenRunsRememberNothingAndSaveNoF12Shots) {
    write_file(dir / "offscreen.txt", "0.5 tap F12\n0.7 quit\n");
    ProgramResult r = run_program(skyhaul_binary(), {"--offscreen", "--data-dir", (dir / "data").string(), "--script",
                                                     (dir / "offscreen.txt").string()},
                                  dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "data" / "config"));
    EXPECT_FALSE(fs::exists(dir / "data" / "screenshots"));
}

// A remembered size bigger than the screen (another monitor's, or edited by hand) is fitted to
// the display the window opens on, and so is what is remembered next.
TEST_F(DesktopWindow, ARememberedSizeIsFittedToTheDisplay) {
    write_file(dir / "data" / "config" / "window.json",
               "{\"x\": 0, \"y\": 0, \"width\": 16384, \"height\": 16384, \"fullscreen\": false}\n");
    ProgramResult r = windowed({"--screenshot", "fitted.png"}, "quit.txt");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto [w, h] = png_size(dir / "fitted.png");
    EXPECT_LE(w, 1600);
    EXPECT_LE(h, 1000);
    EXPECT_LE(remembered()["width"], 1600);
    EXPECT_LE(remembered()["height"], 1000);
}

// With no window manager nobody carries out a switch to fullscreen, which SDL takes as done:
// the game puts the window over the screen itself, and draws at the size the window really has
// (drawn at the screen's size into the unchanged window, the top of the frame was cut off).
TEST_F(DesktopWindow, F11WithNoWindowManagerFillsTheScreenAndDrawsAtTheWindowsRealSize) {
    if (!fs::exists("/usr/bin/xwininfo")) GTEST_SKIP() << "no xwininfo";
    write_file(dir / "f11shot.txt", "0.5 tap F11\n2.0 screenshot " + (dir / "f11.png").string() + "\n4.0 quit\n");
    // The window's size as the X server has it, asked while the run is fullscreen (until it covers
    // the screen, or the run ends: slow starts under load).
    write_file(dir / "geometry.sh",
               "\"$@\" & for i in $(seq 80); do g=$(xwininfo -root -tree | grep '\"Skyhaul\"');"
               " case \"$g\" in *1280x800+0+0*) break;; esac; sleep 0.25; done; echo \"$g\"; wait $!\n");
    ProgramResult r;
    for (int attempt = 0; attempt < 4; ++attempt) {
        r = run_program(xvfb_run, {"-a", "-s", "-screen 0 1280x800x24", "/bin/sh", (dir / "geometry.sh").string(), skyhaul_binary(),
                                   "--data-dir", (dir / "data").string(), "--window", "1280x720", "--script",
                                   (dir / "f11shot.txt").string()},
                        dir.path());
        if (r.err.find("Xvfb failed to start") == std::string::npos) break;
    }
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("1280x800+0+0"), std::string::npos) << "the window covers the screen: " << r.out;
    EXPECT_EQ(png_size(dir / "f11.png"), std::make_pair(1280, 800));
}

// Under a window manager, which puts a new window's frame where it is asked to go: the place
// remembered is the frame's, so start after start the window stays where it was left.
TEST_F(DesktopWindow, UnderAWindowManagerTheWindowStaysWhereItWasLeft) {
    if (!fs::exists("/usr/bin/openbox")) GTEST_SKIP() << "no openbox";
    write_file(dir / "data" / "config" / "window.json",
               "{\"x\": 2, \"y\": 80, \"width\": 1024, \"height\": 576, \"fullscreen\": false}\n");
    write_file(dir / "wm.sh", "openbox >/dev/null 2>&1 & sleep 1; for i in 1 2 3; do \"$@\" || exit; done\n");
    ProgramResult r;
    for (int attempt = 0; attempt < 4; ++attempt) {
        r = run_program(xvfb_run, {"-a", "-s", "-screen 0 1600x1000x24", "/bin/sh", (dir / "wm.sh").string(), skyhaul_binary(),
                                   "--data-dir", (dir / "data").string(), "--script", (dir / "quit.txt").string()},
                        dir.path());
        if (r.err.find("Xvfb failed to start") == std::string::npos) break;
    }
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(remembered()["x"], 2);
    EXPECT_EQ(remembered()["y"], 80);
    EXPECT_EQ(remembered()["width"], 1024);
}

// F12 into a pictures folder where nothing can be written (here /proc, which even root cannot
// write to): the note says so once the write has failed, never that the shot was saved.
TEST_F(DesktopWindow, TheScreenshotNoteSaysWhatBecameOfTheShot) {
    write_file(dir / "note.txt", "0.5 tap F12\n2.5 state " + (dir / "note.json").string() + "\n3.0 quit\n");
    const std::vector<std::string> args = {
        "HOME=" + (dir / "home").string(), "XDG_CONFIG_HOME=" + (dir / "cfg").string(), "XDG_DATA_HOME=" + (dir / "xdg").string(),
        "XDG_PICTURES_DIR=/proc", xvfb_run, "-a", "-s", "-screen 0 1600x1000x24", skyhaul_binary(), "--script",
        (dir / "note.txt").string()};
    ProgramResult r;
    for (int attempt = 0; attempt < 4; ++attempt) {
        r = run_program("/usr/bin/env", args, dir.path());
        if (r.err.find("Xvfb failed to start") == std::string::npos) break;
    }
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string note;
    const nlohmann::json report = nlohmann::json::parse(read_file(dir / "note.json"));
    for (const auto& e : report["showing"])
        if (e["path"] == "/ScreenshotNote/Plate/Text") note = e["text"].get<std::string>();
    EXPECT_EQ(note.rfind("The screenshot could not be saved to /proc/skyhaul-", 0), 0u) << report["showing"].dump() << r.err;
}

}  // namespace
}  // namespace sky::test
