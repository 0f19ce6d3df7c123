// Links and pipes planted at every name the game opens in its own folders: the data folder (the
// store and its journal, the lock, the log, the last run's replay, the banner cache and its
// temporary names) and the config folder (the remembered window). No run waits on a pipe, no
// write goes through a link to what it points at, and each run ends by itself.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/store.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* precious = "the player's own file\n";

enum class Plant { Link, Pipe };

struct Planted {
    const char* name;  // under the data folder
    Plant plant;
    bool to_a_store = false;  // the link points at another program's database, not a text file
};

// A run of its own in a fresh data folder with one thing planted: a link to a file outside that
// must stay as it was, or a pipe nobody writes to. timeout(1) ends a run that hangs (exit 124).
struct PlantedRun {
    TempDir dir;
    ProgramResult result;
    void run(const Planted& p, const std::vector<std::string>& extra = {}) {
        const fs::path data = dir / "data";
        const fs::path at = data / p.name;
        fs::create_directories(at.parent_path());
        if (p.to_a_store) Store(dir / "victim").set_int("theirs", 1);
        else write_file(dir / "victim", precious);
        victim_was_ = read_file(dir / "victim");
        if (p.plant == Plant::Link) fs::create_symlink(dir / "victim", at);
        else ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << at;
        std::vector<std::string> args = {"30", skyhaul_binary(), "--headless", "--seconds", "1", "--data-dir", data.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        result = run_program("/usr/bin/timeout", args, dir.path());
    }
    bool victim_untouched() { return read_file(dir / "victim") == victim_was_; }
    std::string victim_was_;
};

std::string describe(const Planted& p) {
    return std::string(p.plant == Plant::Link ? "a link at " : "a pipe at ") + p.name + (p.to_a_store ? " to a database" : "");
}

TEST(PlantedFiles, NoRunWaitsOnAPipeOrWritesThroughALink) {
    // The cache's names are those the shipped catalogue's images get.
    const char* names[] = {"skyhaul.log",       "last_run.replay",          "store.sqlite3", "store.sqlite3-journal",
                           "skyhaul.lock",      "files/skytaxi_1.png",      "files/skytaxi_1.png.part"};
    std::vector<Planted> cases;
    for (const char* name : names)
        for (Plant plant : {Plant::Link, Plant::Pipe}) cases.push_back({name, plant});
    cases.push_back({"store.sqlite3", Plant::Link, true});
    // The runs are independent; four at a time keep the whole table to seconds (and a sanitizer
    // build's memory in bounds).
    std::vector<PlantedRun> runs(cases.size());
    constexpr std::size_t at_once = 4;
    for (std::size_t first = 0; first < cases.size(); first += at_once) {
        std::vector<std::future<void>> pending;
        for (std::size_t i = first; i < std::min(cases.size(), first + at_once); ++i)
            pending.push_back(std::async(std::launch::async, [&, i] { runs[i].run(cases[i]); }));
        for (auto& f : pending) f.get();
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(describe(cases[i]));
        const ProgramResult& r = runs[i].result;
        EXPECT_NE(r.exit_code, 124) << "the run hung";
        // A store that cannot be used ends the run as not saved (1); every other run is clean.
        const bool store = std::string(cases[i].name).starts_with("store.sqlite3");
        EXPECT_EQ(r.exit_code, store ? 1 : 0) << r.err;
        EXPECT_TRUE(runs[i].victim_untouched()) << "written through the link";
        if (store) {
            EXPECT_NE(r.err.find("Progress cannot be saved"), std::string::npos) << r.err;
        }
    }
}

// The windowed run's own files: the remembered window (read at the start, written at the end
// through a temporary name), and the user's user-dirs.dirs, read for the pictures folder when
// F12 is pressed. Under a virtual display, with HOME and the XDG folders in the test's folder.
TEST(PlantedFiles, TheWindowedRunsFilesAreNeverWaitedOnOrWrittenThrough) {
    if (!fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "no xvfb-run";
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, Plant>> planted;  // under the config home
    };
    const Case cases[] = {
        {"pipes at the remembered window and at user-dirs.dirs",
         {{"skyhaul/window.json", Plant::Pipe}, {"user-dirs.dirs", Plant::Pipe}}},
        {"links at the remembered window and at its old temporary name",
         {{"skyhaul/window.json", Plant::Link}, {"skyhaul/window.json.tmp", Plant::Link}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path config = dir / "config";
        write_file(dir / "victim", precious);
        for (const auto& [name, plant] : c.planted) {
            fs::create_directories((config / name).parent_path());
            if (plant == Plant::Link) fs::create_symlink(dir / "victim", config / name);
            else ASSERT_EQ(::mkfifo((config / name).c_str(), 0600), 0);
        }
        write_file(dir / "lsan.supp", "leak:libdbus-1.so\n");
        write_file(dir / "shot.txt", "0.5 tap F12\n2.5 quit\n");
        const std::vector<std::string> args = {
            "HOME=" + (dir / "home").string(), "XDG_CONFIG_HOME=" + config.string(),
            "XDG_DATA_HOME=" + (dir / "data").string(), "LSAN_OPTIONS=suppressions=" + (dir / "lsan.supp").string(),
            "/usr/bin/timeout", "60", "/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", skyhaul_binary(),
            "--script", (dir / "shot.txt").string()};
        ProgramResult r;
        for (int attempt = 0; attempt < 4; ++attempt) {
            r = run_program("/usr/bin/env", args, dir.path());
            if (r.err.find("Xvfb failed to start") == std::string::npos) break;
        }
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(read_file(dir / "victim"), precious) << "written through a link";
        EXPECT_TRUE(fs::exists(dir / "home" / "Pictures")) << "F12 fell back to the usual pictures folder";
    }
}

}  // namespace
}  // namespace sky::test
