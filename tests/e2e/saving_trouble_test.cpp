// Progress that cannot be saved, as the player meets it: a data folder that cannot be made tells
// so on screen from the start, a write that fails (a full disk, here a file-size limit) puts the
// warning up, and a run that ends with progress unsaved says so and does not end as a success.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/services/store.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string shown_text(const json& report, const std::string& path) {
    for (const auto& e : report["showing"])
        if (e["path"] == path && e.contains("text")) return e["text"].get<std::string>();
    return "";
}

TEST(SavingTrouble, ADataFolderThatCannotBeMadeIsToldOnScreen) {
    struct Case {
        const char* what;
        std::string data_dir;
    };
    TempDir dir;
    write_file(dir / "a_file", "not a folder");
    // Root may write anywhere but where no one may make a folder at all.
    const std::string unwritable = ::geteuid() == 0 ? "/sys/skyhaul-test/data" : "/skyhaul-test-no-such-root/data";
    const Case cases[] = {
        {"a file", (dir / "a_file").string()},
        {"/dev/null", "/dev/null"},
        {"an unwritable parent", unwritable},
    };
    write_file(dir / "s.txt", "0.5 state start.json\n1 tap Space\n1.5 tap M\n2 state later.json\n2.2 quit\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramResult r = run_program(skyhaul_binary(), {"--headless", "--data-dir", c.data_dir, "--script", "s.txt"}, dir.path());
        EXPECT_EQ(r.exit_code, 1) << "progress written this run was not saved: " << r.err;
        EXPECT_NE(r.err.find("Progress cannot be saved"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("values of this run's progress were not saved"), std::string::npos) << r.err;
        const json start = json::parse(read_file(dir / "start.json"));
        EXPECT_NE(shown_text(start, "/StoreNoticeCanvas(Clone)/StoreNotice/Message").find("Progress cannot be saved"), std::string::npos)
            << start["showing"].dump();
        const json later = json::parse(read_file(dir / "later.json"));
        EXPECT_NE(shown_text(later, "/SaveWarning/Plate/Text").find("The game keeps trying."), std::string::npos)
            << later["showing"].dump();
    }
}

// The notice and the warning are the player's language, with the system's own words (the
// folder, the reason) kept as they are.
TEST(SavingTrouble, TheNoticesSpeakThePlayersLanguage) {
    TempDir dir;
    write_file(dir / "a_file", "not a folder");
    write_file(dir / "s.txt", "0.5 state start.json\n1 tap Space\n1.5 tap M\n2 state later.json\n2.2 quit\n");
    const std::string data_dir = (dir / "a_file").string();
    ProgramResult r = run_program(skyhaul_binary(), {"--headless", "--language", "de", "--data-dir", data_dir, "--script", "s.txt"},
                                  dir.path());
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const std::string notice =
        shown_text(json::parse(read_file(dir / "start.json")), "/StoreNoticeCanvas(Clone)/StoreNotice/Message");
    EXPECT_NE(notice.find("Der Fortschritt kann nicht gespeichert werden: "), std::string::npos) << notice;
    EXPECT_NE(notice.find(data_dir), std::string::npos) << "the folder is named as it is: " << notice;
    EXPECT_NE(notice.find("Drück eine Taste, um weiterzumachen."), std::string::npos) << notice;
    const std::string warning = shown_text(json::parse(read_file(dir / "later.json")), "/SaveWarning/Plate/Text");
    EXPECT_NE(warning.find("Das Spiel versucht es weiter."), std::string::npos) << warning;
}

// A write past a file-size limit fails as on a full disk: the game keeps running (the signal the
// kernel sends is ignored), warns, and the run ends as not saved.
TEST(SavingTrouble, AFullDiskEndsTheRunAsNotSavedInsteadOfKillingIt) {
    TempDir dir;
    const fs::path data = dir / "data";
    ASSERT_EQ(run_program(skyhaul_binary(), {"--headless", "--seconds", "0.5", "--data-dir", data.string()}, dir.path()).exit_code, 0);
    write_file(dir / "s.txt", "0.5 tap Space\n1 tap M\n1.5 quit\n");
    // Every file the run writes past 1 KiB: the log, the replay, the store's journal. Its output
    // goes through tail, which writes it without the limit.
    const std::string line =
        "(ulimit -f 1; exec \"$0\" --headless --data-dir \"$1\" --script \"$2\") 2>&1 | tail -n 3; exit ${PIPESTATUS[0]}";
    ProgramResult r = run_program("/bin/bash", {"-c", line, skyhaul_binary(), data.string(), (dir / "s.txt").string()}, dir.path());
    r.err += r.out;
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("values of this run's progress were not saved"), std::string::npos) << r.err << r.out;
    EXPECT_EQ(Store(data / "store.sqlite3").get_int("AudioVolume", 1), 1) << "the sound switch did not reach the disk";
}

}  // namespace
}  // namespace sky::test
