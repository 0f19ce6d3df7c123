// The skyhaul program as a user or a script runs it: command line, exit codes, state report.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "engine/services/instance_lock.h"
#include "engine/services/store.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

using nlohmann::json;

// Each test gets a folder of its own. It is also the working folder of the program, which is why
// scripts and reports can be given by bare name.
struct AppRun : ::testing::Test {
    TempDir dir;
    // The demo scene: small and steady, so these runs test the program rather than the game.
    // A later --scene on the line wins.
    std::vector<std::string> base() {
        return {"--headless", "--data-dir", (dir / "data").string(), "--scene", "scenes/demo.json"};
    }
    ProgramResult run(std::vector<std::string> extra) {
        auto args = base();
        args.insert(args.end(), extra.begin(), extra.end());
        return run_program(skyhaul_binary(), args, dir.path());
    }
    // Parsing throws on text that is not whole JSON, so a report cut short fails the test.
    json report(const std::string& name) { return json::parse(read_file(dir / name)); }
};

TEST_F(AppRun, HeadlessRunWritesTheStateReport) {
    ProgramResult r = run({"--seconds", "2", "--state", "out.json"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json j = report("out.json");
    // The headless run steps 60 frames for each second of game time, so 2 s make 120 frames
    // whatever the speed of the machine.
    EXPECT_EQ(j["frame"], 120);
    EXPECT_NEAR(j["time"].get<double>(), 2.0, 1e-6);
    EXPECT_EQ(j["time_scale"], 1.0);
    EXPECT_TRUE(j["store"].is_object());
    EXPECT_TRUE(j["watched"].is_array());
    auto log = j["log"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(log.begin(), log.end(), "DemoSpawner: made Crate(Clone) number 1"), log.end());
    // The store and the log live in the data root, the persistent files folder beside them.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "store.sqlite3"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "files"));
}

TEST_F(AppRun, SameSeedAndScriptGiveTheSameReport) {
    write_file(dir / "s.txt",
               "0 watch /Beacon DemoBlinker blinks Target Interval\n"
               "0.4 tap Space\n"
               "1.2 state mid.json\n"
               "1.5 quit\n");
    // Both runs use the same data folder, and the report includes the store. The second run
    // therefore also has to be unaffected by whatever the first one left there.
    for (const char* out : {"a.json", "b.json"}) {
        ProgramResult r = run({"--seed", "7", "--script", "s.txt", "--state", out});
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    EXPECT_EQ(report("a.json"), report("b.json"));
    json j = report("a.json");
    // 1.5 s at 60 frames a second is frame 90. The report at 1.2 s below is frame 72 by the same
    // sum.
    EXPECT_EQ(j["frame"], 90);  // quit at 1.5 s stops before that frame runs
    const json& w = j["watched"][0];
    EXPECT_EQ(w["path"], "/Beacon");
    EXPECT_EQ(w["active"], true);
    EXPECT_EQ(w["fields"]["DemoBlinker"]["blinks"], 2);
    EXPECT_EQ(w["fields"]["DemoBlinker"]["Interval"], 0.5);
    EXPECT_EQ(w["fields"]["DemoBlinker"]["Target"]["path"], "/Beacon/Light");
    EXPECT_EQ(w["fields"]["DemoBlinker"]["Target"]["active"], true);
    EXPECT_EQ(report("mid.json")["frame"], 72);
}

// A run's randomness is its own unless something asks to repeat one; the run's replay records
// the seed it ran with, and playing that replay runs with it again.
TEST_F(AppRun, EachRunHasAFreshSeedUnlessTheSeedOrAScriptSaysOtherwise) {
    write_file(dir / "plain.txt", "0.1 quit\n");
    write_file(dir / "seeded.txt", "0 seed 99\n0.1 quit\n");
    // Reads the seed from the replay of the latest run, so it must be called before the next run
    // replaces that file. The 7 is the length of the text searched for: in "0 seed 99" at the
    // start of the file the line ends at 9, and 9 - 0 - 7 leaves the two characters "99".
    auto seed_of_replay = [&] {
        std::string replay = read_file(dir / "data" / "last_run.replay");
        std::size_t at = replay.find("0 seed ");
        EXPECT_NE(at, std::string::npos) << replay;
        return replay.substr(at + 7, replay.find('\n', at) - at - 7);
    };
    // The table sets out which seed wins. A seed line in the script beats the option, the option
    // beats the default, a script without a seed line runs with 1, and a run with neither script
    // nor option draws a fresh one.
    struct Case {
        std::vector<std::string> args;
        std::string seed;  // empty: fresh, different on every run
    } cases[] = {
        {{"--frames", "2"}, ""},
        {{"--frames", "2", "--seed", "7"}, "7"},
        {{"--script", "plain.txt"}, "1"},
        {{"--script", "seeded.txt"}, "99"},
        {{"--script", "seeded.txt", "--seed", "7"}, "99"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seeds;
        // Two runs for each case: a single one could not tell a fresh seed from a fixed one.
        for (int i = 0; i < 2; ++i) {
            ProgramResult r = run(c.args);
            ASSERT_EQ(r.exit_code, 0) << r.err;
            seeds.push_back(seed_of_replay());
            EXPECT_NE(r.err.find("random seed " + seeds.back()), std::string::npos) << "the seed is in the log";
        }
        if (c.seed.empty()) EXPECT_NE(seeds[0], seeds[1]) << c.args[0];
        else EXPECT_EQ(seeds, (std::vector<std::string>{c.seed, c.seed})) << c.args[0];
    }
    // The replay of a fresh run plays with the seed that run had.
    ProgramResult fresh = run({"--frames", "2"});
    ASSERT_EQ(fresh.exit_code, 0) << fresh.err;
    const std::string seed = seed_of_replay();
    // The replay is copied out first because the next run writes its own replay under the old
    // name.
    std::filesystem::copy_file(dir / "data" / "last_run.replay", dir / "again.replay");
    ProgramResult again = run({"--script", "again.replay"});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(seed_of_replay(), seed);
}

TEST_F(AppRun, UsageErrorsStopBeforeAnythingRuns) {
    // The first line is accepted and the second is not, so the message has to count lines from 1
    // and point at the second.
    write_file(dir / "bad.txt", "0 key_down W\n1 hover\n");
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {{"--wings"}, "unknown option '--wings'"},
        {{"--script", "missing.txt"}, "cannot read the script missing.txt"},
        {{"--script", "bad.txt"}, "bad.txt: line 2: "},
        {{"--scene", "nowhere.json"}, "cannot read the scene nowhere.json"},
        {{"--state", "no/such/folder/out.json"}, "the folder for no/such/folder/out.json does not exist"},
    };
    for (const auto& c : cases) {
        ProgramResult r = run(c.args);
        EXPECT_EQ(r.exit_code, 2) << c.args.front();
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.args.front() << " said: " << r.err;
        // The store file appears when a run starts, so its absence shows that the program stopped
        // before that. The cases share one folder, so a store made by one would fail the later
        // ones as well.
        EXPECT_FALSE(std::filesystem::exists(dir / "data" / "store.sqlite3")) << "ran anyway: " << c.args.front();
    }
    // The shared arguments are left out here because they contain --headless. Without it the run
    // is refused, and the message must name the option that helps.
    ProgramResult windowed = run_program(skyhaul_binary(), {"--data-dir", (dir / "data").string()}, dir.path());
    EXPECT_EQ(windowed.exit_code, 2);
    EXPECT_NE(windowed.err.find("--headless"), std::string::npos) << windowed.err;
}

TEST_F(AppRun, WatchOfMissingOrAmbiguousNameStopsTheRunAndListsCandidates) {
    write_file(dir / "missing.txt", "0.5 watch Nobody\n");
    // The name is looked up when the line's time comes, not when the script is loaded, so the
    // script itself counts as valid and the failure falls inside the run.
    write_file(dir / "ambiguous.txt", "2 watch Lid\n");  // every crate copy has a lid by then
    ProgramResult missing = run({"--script", "missing.txt", "--seconds", "3"});
    // The tests here tell three failures apart: 1 for a scene that cannot be built, 2 for a
    // command line refused before the run, and 3 for a script line that fails during it.
    EXPECT_EQ(missing.exit_code, 3);
    EXPECT_NE(missing.err.find("line 1"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("no object named Nobody"), std::string::npos) << missing.err;
    ProgramResult ambiguous = run({"--script", "ambiguous.txt", "--seconds", "3"});
    EXPECT_EQ(ambiguous.exit_code, 3);
    EXPECT_NE(ambiguous.err.find("'Lid' is ambiguous; candidates: /Spawner/Crate(Clone)/Lid"), std::string::npos)
        << ambiguous.err;
}

TEST_F(AppRun, BrokenSceneFailsWithTheFileAndPlace) {
    write_file(dir / "broken.json", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
    ProgramResult r = run({"--scene", "broken.json", "--frames", "1"});
    EXPECT_EQ(r.exit_code, 1);
    // The place is given as a path into the JSON, with lists counted from 0: first object, first
    // component, its type.
    EXPECT_NE(r.err.find("broken.json: $.objects[0].components[0].type: unknown component type \"NoSuchThing\""),
              std::string::npos)
        << r.err;
}

TEST_F(AppRun, DevicesAndFoldersAreRefusedAsScriptsScenesAndReports) {
    std::filesystem::create_directories(dir / "folder");
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {{"--script", "/dev/zero"}, "cannot read the script /dev/zero: is not a regular file"},
        {{"--script", "folder"}, "cannot read the script folder: is a folder"},
        {{"--scene", "/dev/zero"}, "cannot read the scene /dev/zero: is not a regular file"},
        {{"--scene", "folder"}, "cannot read the scene folder: is a folder"},
        {{"--state", "/dev/null"}, "will not write to /dev/null: it is not a regular file"},
        {{"--state", "folder"}, "will not write to folder: it is a folder"},
        {{"--screenshot", "/dev/null"}, "will not write to /dev/null: it is not a regular file"},
    };
    for (const auto& c : cases) {
        ProgramResult r = run(c.args);
        EXPECT_EQ(r.exit_code, 2) << c.args[1];
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.args[1] << " said: " << r.err;
    }
    // A program that writes a report aside and renames it into place could put a plain file where
    // the device was. The checks from here on make sure that the device and the folder are still
    // what they were.
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

TEST_F(AppRun, StateReportReplacesOnlyARegularFileAndLeavesNoPartFile) {
    // The script's report goes to a folder and fails at 0.5 s, while the one named on the command
    // line is valid. The failed line ends the run with code 3, yet the final report must still be
    // written.
    write_file(dir / "s.txt", "0.5 state folder\n");
    std::filesystem::create_directories(dir / "folder");
    ProgramResult r = run({"--script", "s.txt", "--seconds", "1", "--state", "out.json"});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.err.find("cannot write the state report folder: is a folder"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    EXPECT_TRUE(report("out.json").is_object());
    // A report under way has a name with .part in it. None may be left in the working folder,
    // neither from the refused report nor from the finished one.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
}

TEST_F(AppRun, SecondCopyOnTheSameDataFolderIsRefusedAndLeavesTheStoreAlone) {
    {
        Store store(dir / "data" / "store.sqlite3");
        store.set_int("Cash", 555);
    }
    // The test itself plays the first copy. The lock is held until the end of the test, so both
    // runs below meet it.
    InstanceLock first(dir / "data");
    ASSERT_EQ(first.result(), InstanceLock::Result::Held);
    ProgramResult headless = run({"--seconds", "1"});
    EXPECT_EQ(headless.exit_code, 2);
    EXPECT_NE(headless.err.find("Skyhaul is already running with the data folder"), std::string::npos) << headless.err;

    // With a screen, a notice says so and any key ends the run.
    write_file(dir / "s.txt", "0.5 state notice.json\n1 tap Space\n");
    // The limit of 30 s is far beyond the tap at 1 s. An end time below 2 s therefore shows that
    // the key ended the run and not the limit.
    ProgramResult shown = run_program(skyhaul_binary(),
                                      {"--offscreen", "--data-dir", (dir / "data").string(), "--script", "s.txt",
                                       "--seconds", "30", "--state", "end.json"},
                                      dir.path());
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    json notice = report("notice.json");
    std::vector<std::string> showing;
    for (const auto& e : notice["showing"]) showing.push_back(e["path"]);
    EXPECT_NE(std::find(showing.begin(), showing.end(), "/Ui/StoreNotice"), showing.end()) << notice.dump();
    EXPECT_LT(report("end.json")["time"].get<double>(), 2.0);
    Store store(dir / "data" / "store.sqlite3");
    // Compares the whole content and not just the cash, so a key added by either refused copy
    // would fail as well.
    EXPECT_EQ(store.all(), (std::vector<std::pair<std::string, int>>{{"Cash", 555}}));
}

TEST_F(AppRun, DamagedStoreKeepsWhatCanBeReadAndTellsThePlayer) {
    std::filesystem::path file = dir / "data" / "store.sqlite3";
    {
        Store store(file);
        store.set_int("Cash", 555);
    }
    // A page nothing points to, counted in the header: the values read fine, the check fails.
    std::string bytes = read_file(file) + std::string(4096, '\0');
    // SQLite keeps its page count in bytes 28 to 31 of the header, highest byte first. The loop
    // writes it that way with shifts of 24, 16, 8 and 0, so a count of 3 becomes 0, 0, 0, 3. The
    // count includes the page just added, which makes that page part of the database.
    const auto pages = static_cast<std::uint32_t>(bytes.size() / 4096);
    for (int i = 0; i < 4; ++i) bytes[28 + i] = static_cast<char>(pages >> (24 - 8 * i));
    write_file(file, bytes);

    // The key at 1 s falls between the two reports, so one shows the notice and the other its
    // absence. Unlike the notice about a second copy, this one does not end the run, which goes on
    // to its 1.5 s.
    write_file(dir / "s.txt", "0.5 state notice.json\n1 tap Space\n1.2 state after.json\n");
    ProgramResult r = run({"--script", "s.txt", "--seconds", "1.5"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("The saved progress was damaged. 1 saved values were recovered"), std::string::npos) << r.err;
    // Looks for the message by its full path and reads its text. It gives false when no such
    // object is showing, which is what the second report is expected to give.
    auto notice_showing = [](const json& report) {
        for (const auto& e : report["showing"])
            if (e["path"] == "/StoreNoticeCanvas(Clone)/StoreNotice/Message")
                return e["text"].get<std::string>().find("damaged") != std::string::npos;
        return false;
    };
    json notice = report("notice.json");
    EXPECT_TRUE(notice_showing(notice)) << notice["showing"].dump();
    // The recovered value has to reach the running game, not just be counted in the message.
    EXPECT_EQ(notice["store"]["Cash"], 555);
    EXPECT_FALSE(notice_showing(report("after.json"))) << "any key puts the notice away";
}

}  // namespace
}  // namespace sky::test
