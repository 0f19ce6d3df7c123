/*
 * Runs the store of named integers against real SQLite files and looks at it from outside: the
 * values it answers, the lines it logs and the files left in the folder. A file that opens takes
 * values at once; when it cannot be opened or written, values stay in memory, still win over the
 * file when read, and go out with a later write that succeeds. A damaged file is moved aside and
 * its readable values carried over. Stores are often closed by a block's end before the file is
 * read again, and a LogCapture is made before the store whose opening it must hear.
 */
#include "engine/services/store.h"

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <set>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace sky {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Pairs = std::vector<std::pair<std::string, int>>;

// Full paths in sorted order, so that listings taken at different times can be compared directly.
std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Finds the damaged files kept beside the store: rfind from position 0 matches only at the start,
// so "store.sqlite3.corrupt-" must begin the name.
std::vector<fs::path> aside_files(const fs::path& store_file) {
    std::vector<fs::path> out;
    std::string prefix = store_file.filename().string() + ".corrupt-";
    for (const auto& p : files_in(store_file.parent_path()))
        if (p.filename().string().rfind(prefix, 0) == 0)
            out.push_back(p);
    return out;
}

// Counts lines, not occurrences: a line that holds the part twice still adds 1.
int count_with(const LogCapture& cap, std::string_view part) {
    int n = 0;
    for (const auto& line : cap.lines()) n += line.text.find(part) != std::string::npos;
    return n;
}

// Runs SQL straight on the file, as another program (or a hand edit) would.
void raw_sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message belongs to SQLite, so it is copied before being freed; the check waits until the
    // connection is closed, so a failure leaves no handle open.
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// The two folders above the file do not exist yet, so opening has to make them. The empty list at
// the end shows that asking for a default does not store it.
TEST(Store, FreshStoreGivesEveryDefault) {
    TempDir d;
    fs::path file = d / "new" / "folder" / "store.sqlite3";
    Store store(file);
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(fs::is_regular_file(file));
    for (auto [key, fallback] : Pairs{{"Game Won", 0}, {"Stop Popup", 1}, {"coins", -5}, {"", 7},
                                      {"Höhe ✈", INT_MIN}}) {
        EXPECT_EQ(store.get_int(key, fallback), fallback) << key;
    }
    EXPECT_TRUE(store.all().empty());
}

TEST(Store, ValuesSurviveReopenOneRowPerKey) {
    TempDir d;
    fs::path file = d / "store.sqlite3";
    // Keys differing only in case are distinct; quotes and SQL in a key are just text.
    const Pairs written{{"Game Won", 1},        {"game won", 2},           {"Stop Popup", -1},
                        {"max", INT_MAX},       {"min", INT_MIN},          {"zero", 0},
                        {"Höhe ✈", 42},         {"'); DROP TABLE ints; --", 9}, {"", 5}};
    {
        // This store closes at the end of the block, so the values checked below can only come
        // from the file.
        Store store(file);
        store.set_int("Game Won", 99);  // overwritten below: must not leave a second row
        for (const auto& [key, value] : written) store.set_int(key, value);
    }
    Store store(file);
    // 12345 is none of the written values, so a lost key cannot pass by returning its fallback.
    for (const auto& [key, value] : written) EXPECT_EQ(store.get_int(key, 12345), value) << key;
    Pairs sorted = written;
    // The store lists its pairs by the bytes of the key: the empty key first, then the one
    // starting with a quote, and "Game Won" before "game won" because capitals have lower byte
    // values.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(store.all(), sorted);
}

TEST(Store, WriteIsInTheFileWhenSetReturns) {
    TempDir d;
    fs::path file = d / "store.sqlite3";
    Store writer(file);
    writer.set_int("coins", 10);
    Store reader(file);  // a second connection sees only what reached the file
    EXPECT_EQ(reader.get_int("coins", 0), 10);
    // The reader is already open, so it must ask the file again instead of answering from what it
    // read before.
    writer.set_int("coins", 11);
    EXPECT_EQ(reader.get_int("coins", 0), 11);
    // One file: no WAL or journal left beside it that a copy of the store would miss.
    EXPECT_EQ(files_in(d.path()), std::vector<fs::path>{file});
}

// Makes a sound store and returns its bytes as raw material for damage. Key "key number 17" holds
// 17 and so on, so a recovered pair can be checked without a list. The inner block closes the
// store before its file is read.
std::string valid_store_bytes(const TempDir& d, int rows) {
    fs::path scratch = d / "scratch" / "store.sqlite3";
    {
        Store s(scratch);
        for (int i = 0; i < rows; ++i) s.set_int("key number " + std::to_string(i), i);
    }
    return test::read_file(scratch);
}

// Each case writes damaged bytes, opens a store on them and uses it, then reopens the file to see
// what was recovered. The damaged copy must survive unchanged beside it.
TEST(Store, DamagedFileGivesUpEveryReadableValueAndIsMovedAside) {
    TempDir d;
    std::string many_pages = valid_store_bytes(d, 400);
    // The cuts and overwrites below count in pages of 4096 bytes and need a table spread over
    // several of them.
    ASSERT_GT(many_pages.size(), 4u * 4096);
    std::string broken_page = many_pages;
    // Page 2 is the table's root; scribble over its page header, keeping the file header valid.
    for (std::size_t i = 4096; i < 4096 + 12; ++i) broken_page[i] = '\x5a';

    // A page nothing points to: the file reads fine, only the integrity check notices.
    std::string stray_page = many_pages + std::string(4096, '\0');
    // The file header holds the page count in bytes 28 to 31, highest byte first. It must include
    // the added page: a file of 5 pages becomes 6, stored as 0, 0, 0, 6.
    const auto pages = static_cast<std::uint32_t>(many_pages.size() / 4096 + 1);
    for (int i = 0; i < 4; ++i) stray_page[28 + i] = static_cast<char>(pages >> (24 - 8 * i));

    // The table's last leaf page: the keys on it are lost, the others are not.
    std::string broken_leaf = many_pages;
    for (std::size_t i = many_pages.size() - 4096; i < many_pages.size() - 4096 + 12; ++i) broken_leaf[i] = '\x5a';

    struct Case {
        const char* name;
        std::string bytes;
        // A lower bound, because how many rows share a lost page depends on how SQLite laid them
        // out.
        std::size_t least_recovered;
    };
    // "truncated" keeps two whole pages and 100 bytes of a third, 8292 in all; the 60-byte cut
    // ends inside SQLite's 100-byte file header. The stray page holds no rows, so all 400 must
    // come back.
    const std::vector<Case> cases{
        {"garbage", std::string(3000, 'g'), 0},
        {"short garbage", "not a database", 0},
        {"truncated", many_pages.substr(0, 2 * 4096 + 100), 0},
        {"cut inside the header", many_pages.substr(0, 60), 0},
        {"broken root page", broken_page, 0},
        {"broken leaf page", broken_leaf, 250},
        {"stray page", stray_page, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir run;
        fs::path file = test::write_file(run / "store.sqlite3", c.bytes);
        LogCapture cap;
        {
            Store store(file);
            // Damage does not push the store into memory: a new file takes the old name, and the
            // write below goes into it.
            EXPECT_TRUE(store.persistent());
            EXPECT_NE(store.notice().find("damaged"), std::string::npos) << store.notice();
            store.set_int("Game Won", 1);
        }
        auto aside = aside_files(file);
        ASSERT_EQ(aside.size(), 1u);
        // Recovery may only read the damaged file; the copy kept must match it byte for byte.
        EXPECT_EQ(test::read_file(aside[0]), c.bytes);
        // One log line must tell both where the store is and where the damaged file went. The
        // space after the store's path matters: without it, the path would also match as the
        // beginning of the aside path.
        int naming_both = 0;
        for (const auto& text : cap.texts())
            if (text.find(file.string() + " ") != std::string::npos &&
                text.find(aside[0].string()) != std::string::npos)
                ++naming_both;
        EXPECT_EQ(naming_both, 1);
        // A second opening has nothing to report, so the rebuilt file must itself pass the checks.
        Store reopened(file);
        EXPECT_TRUE(reopened.notice().empty()) << reopened.notice();
        std::size_t recovered = 0;
        for (const auto& [key, value] : reopened.all()) {
            if (key == "Game Won") {
                EXPECT_EQ(value, 1);
            } else {
                // Recovery may lose pairs but must not mix them up: the value 17 may only come
                // back under "key number 17".
                EXPECT_EQ(key, "key number " + std::to_string(value));
                ++recovered;
            }
        }
        EXPECT_GE(recovered, c.least_recovered);
    }
}

// Both files are damaged and opened in quick succession under the same name, so the second move
// must not land on the first one's aside file.
TEST(Store, SecondDamagedFileGetsItsOwnAsideName) {
    TempDir d;
    fs::path file = d / "store.sqlite3";
    test::write_file(file, std::string(2000, 'a'));
    { Store first(file); }
    test::write_file(file, std::string(2000, 'b'));
    { Store second(file); }
    auto aside = aside_files(file);
    ASSERT_EQ(aside.size(), 2u);
    // Compared as a set, because the names need not sort in the order in which the files were
    // moved.
    std::set<std::string> contents{test::read_file(aside[0]), test::read_file(aside[1])};
    EXPECT_EQ(contents, (std::set<std::string>{std::string(2000, 'a'), std::string(2000, 'b')}));
}

TEST(Store, LockedFileIsNotMistakenForDamage) {
    TempDir d;
    fs::path file = d / "store.sqlite3";
    { Store(file).set_int("coins", 10); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps readers out as well, so the store cannot even look at the
    // file. That must lead to memory mode, not to moving a sound file aside.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture cap;
        Store store(file);
        EXPECT_FALSE(store.persistent());
        EXPECT_EQ(cap.lines().size(), 1u);
        EXPECT_TRUE(cap.contains_part("stay in memory"));
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(aside_files(file).empty());
    // With the lock gone the old value is still there: the store that ran from memory changed
    // nothing.
    EXPECT_EQ(Store(file).get_int("coins", 0), 10);
}

TEST(Store, UnusablePathRunsFromMemory) {
    struct Case {
        const char* name;
        std::function<fs::path(const TempDir&)> prepare;  // returns the store file
    };
    const std::vector<Case> cases{
        {"file in the way of the folder",
         [](const TempDir& d) {
             test::write_file(d / "blocker", "keep me");
             return d / "blocker" / "skyhaul" / "store.sqlite3";
         }},
        {"store path is a folder",
         [](const TempDir& d) {
             fs::create_directories(d / "store.sqlite3" / "inside");
             return d / "store.sqlite3";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        fs::path file = c.prepare(d);
        // Taken after the obstacle is in place; the same listing at the end shows that neither
        // opening nor writing left anything in the folder.
        auto before = files_in(d.path());
        LogCapture cap;
        Store store(file);
        EXPECT_FALSE(store.persistent());
        EXPECT_EQ(cap.lines().size(), 1u);
        EXPECT_EQ(store.get_int("Game Won", 3), 3);
        store.set_int("Game Won", 1);
        store.set_int("coins", 5);
        EXPECT_EQ(store.get_int("Game Won", 3), 1);
        // Memory mode lists by key too, as a store with a file does.
        EXPECT_EQ(store.all(), (Pairs{{"Game Won", 1}, {"coins", 5}}));
        EXPECT_EQ(cap.lines().size(), 1u);  // memory mode is said once, not per write
        EXPECT_EQ(files_in(d.path()), before);
    }
}

// Whatever is planted at the store's names stops it from opening, and is told; once the name is
// free again, the next write opens the file and saves everything kept meanwhile.
TEST(Store, PlantedNamesAreRefusedAndTheNextWriteTriesAgain) {
    struct Case {
        const char* what;
        const char* name;  // beside the store
        bool pipe;         // else a link to another program's database
    };
    const Case cases[] = {
        {"a link as the store", "store.sqlite3", false},
        {"a pipe as the store", "store.sqlite3", true},
        {"a link as its journal", "store.sqlite3-journal", false},
        {"a pipe as its journal", "store.sqlite3-journal", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        const fs::path file = d / "store.sqlite3", planted = d / c.name, theirs = d / "theirs.db";
        // The link's target is a valid store that would open without trouble, so only a check on
        // the name itself can keep the store out of it.
        Store(theirs).set_int("theirs", 1);
        const std::string theirs_before = test::read_file(theirs);
        if (c.pipe) ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
        else fs::create_symlink(theirs, planted);
        {
            LogCapture cap;
            Store store(file);
            EXPECT_FALSE(store.persistent());
            EXPECT_NE(store.notice().find(planted.string()), std::string::npos) << store.notice();
            EXPECT_NE(store.notice().find("The game keeps trying."), std::string::npos) << store.notice();
            // The obstacle is still there, so the new try made by this write fails too; the value
            // waits in memory and no second line is logged.
            store.set_int("Cash", 700);
            EXPECT_FALSE(store.persistent());
            EXPECT_NE(store.saving_problem(), "");
            EXPECT_EQ(cap.lines().size(), 1u) << "said once, not at every try";
            fs::remove(planted);
            // This write opens the file and takes the waiting value along, so Cash is saved
            // without being set again.
            store.set_int("PlayerNo", 2);
            EXPECT_TRUE(store.persistent()) << "opened at the next write";
            EXPECT_EQ(store.unsaved_count(), 0u);
            EXPECT_EQ(store.saving_problem(), "");
        }
        EXPECT_EQ(Store(file).all(), (Pairs{{"Cash", 700}, {"PlayerNo", 2}}));
        EXPECT_EQ(test::read_file(theirs), theirs_before) << "never written through the link";
    }
}

// Tells apart the two reports: notice speaks as soon as opening fails, while saving_problem stays
// empty until a value has really failed to be saved.
TEST(Store, AFolderThatCannotBeMadeIsToldAndTriedAgain) {
    TempDir d;
    test::write_file(d / "blocker", "keep me");
    // A plain file stands where the store's folder should be, so the folder cannot be created
    // until it is removed.
    const fs::path file = d / "blocker" / "store.sqlite3";
    Store store(file);
    EXPECT_NE(store.notice().find("cannot be made"), std::string::npos) << store.notice();
    EXPECT_EQ(store.saving_problem(), "") << "nothing written yet";
    store.set_int("Cash", 700);
    EXPECT_NE(store.saving_problem().find("The game keeps trying."), std::string::npos) << store.saving_problem();
    EXPECT_EQ(store.failed_writes(), 1u);
    fs::remove(d / "blocker");
    // Tries again without a new value, so what is waiting can be saved even if the game sets
    // nothing more.
    store.save_pending();
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.saving_problem(), "");
    EXPECT_EQ(Store(file).get_int("Cash", 0), 700);
}

TEST(Store, NonIntegerValueInFileReadsAsDefault) {
    TempDir d;
    fs::path file = d / "store.sqlite3";
    { Store(file).set_int("good", 1); }
    // Text, 2 to the power 40, one below INT_MIN, a fraction and a blob: SQLite stores each of
    // them, but none fits an int. Cutting one down to fit would give a wrong value instead of the
    // default.
    for (const char* stored : {"'abc'", "1099511627776", "-2147483649", "1.5", "x'00'"}) {
        SCOPED_TRACE(stored);
        raw_sql(file, std::string("INSERT OR REPLACE INTO ints VALUES ('odd', ") + stored + ")");
        LogCapture cap;
        Store store(file);
        EXPECT_EQ(store.get_int("odd", 7), 7);
        // An odd value is told in one line and left out of the list; the good row beside it still
        // reads.
        EXPECT_EQ(cap.lines().size(), 1u);
        EXPECT_EQ(store.all(), (Pairs{{"good", 1}}));
    }
}

// --- writes the disk refuses -------------------------------------------------------------

constexpr uid_t nobody = 65534;

// Root ignores file modes, so as root the checks run in a child that has become nobody;
// otherwise in this process, where the modes already apply. Returns what went wrong.
std::string run_unprivileged(const std::function<std::string()>& checks) {
    if (geteuid() != 0) return checks();
    // Output still waiting in stdio buffers would be copied into the child and could be printed
    // twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        std::string failed;
        // The order matters: once the user is nobody, the process may no longer change its groups.
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            failed = "cannot become nobody";
        else
            failed = checks();
        if (!failed.empty()) std::fprintf(stderr, "child: %s\n", failed.c_str());
        // Leaves without running destructors or the rest of the test program; a normal return
        // would let the child delete the temp folder the parent still uses.
        _exit(failed.empty() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return "waitpid failed";
    // A child ended by a signal has no exit code, so this is asked before the code is read.
    if (!WIFEXITED(status)) return "child did not exit";
    return WEXITSTATUS(status) == 0 ? "" : "child checks failed (see its stderr)";
}

// Sets the mode, and as root also hands the path to nobody if asked. Without root the files
// already belong to the user running the checks, so the mode is enough.
void own(const fs::path& p, bool by_nobody, mode_t mode) {
    if (by_nobody && geteuid() == 0) {
        ASSERT_EQ(chown(p.c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(chmod(p.c_str(), mode), 0);
}

// Returns the failed condition as text from the enclosing function. A gtest failure recorded in
// the forked child would never reach the parent; a returned string becomes its exit code.
#define CHECK_OR_SAY(cond)                                        \
    do {                                                          \
        if (!(cond)) return std::string("failed: ") + #cond;      \
    } while (0)

TEST(Store, ReadOnlyFileKeepsNewValuesInMemory) {
    TempDir d;
    // The child running as nobody has to pass through this folder to reach the store.
    ASSERT_EQ(chmod(d.path().c_str(), 0755), 0);
    fs::path folder = d / "data";
    fs::path file = folder / "store.sqlite3";
    {
        Store store(file);
        store.set_int("Game Won", 1);
        store.set_int("coins", 10);
    }
    own(folder, false, 0755);
    // As root the file stays root's, so 0644 lets nobody read it but not write; otherwise the user
    // owns it and must lose the write permission too.
    own(file, false, geteuid() == 0 ? 0644 : 0444);

    std::string failed = run_unprivileged([&]() -> std::string {
        LogCapture cap;
        Store store(file);
        CHECK_OR_SAY(store.get_int("coins", 0) == 10);
        store.set_int("coins", 20);
        store.set_int("coins", 30);
        store.set_int("Stop Popup", 1);
        // Each refused write names its key in the log: two for coins, one for Stop Popup.
        CHECK_OR_SAY(count_with(cap, "\"coins\"") == 2);
        CHECK_OR_SAY(count_with(cap, "\"Stop Popup\"") == 1);
        CHECK_OR_SAY(store.get_int("coins", 0) == 30);
        CHECK_OR_SAY(store.get_int("Stop Popup", 0) == 1);
        CHECK_OR_SAY(store.get_int("Game Won", 0) == 1);
        // The list merges both sources, and memory wins: coins is 10 in the file but shows 30,
        // while Game Won comes from the file.
        CHECK_OR_SAY((store.all() == Pairs{{"Game Won", 1}, {"Stop Popup", 1}, {"coins", 30}}));
        return "";
    });
    EXPECT_EQ(failed, "");
    own(file, false, 0644);
    EXPECT_EQ(files_in(folder), std::vector<fs::path>{file});  // not taken for damage
    EXPECT_EQ(Store(file).all(), (Pairs{{"Game Won", 1}, {"coins", 10}}));
}

TEST(Store, DamagedFileThatCannotMoveIsLeftAlone) {
    TempDir d;
    ASSERT_EQ(chmod(d.path().c_str(), 0755), 0);
    fs::path folder = d / "data";
    const std::string garbage(3000, 'g');
    fs::path file = test::write_file(folder / "store.sqlite3", garbage);
    // Renaming needs write permission on the folder, not on the file, so this alone blocks the
    // move.
    own(folder, false, 0555);
    own(file, false, 0644);

    std::string failed = run_unprivileged([&]() -> std::string {
        LogCapture cap;
        Store store(file);
        CHECK_OR_SAY(!store.persistent());
        CHECK_OR_SAY(cap.lines().size() == 1);
        CHECK_OR_SAY(count_with(cap, "cannot be moved aside") == 1);
        store.set_int("coins", 5);
        CHECK_OR_SAY(store.get_int("coins", 0) == 5);
        return "";
    });
    EXPECT_EQ(failed, "");
    // Gives back write permission on the folder, without which an ordinary user could not delete
    // what is in it.
    own(folder, false, 0755);
    EXPECT_EQ(files_in(folder), std::vector<fs::path>{file});
    EXPECT_EQ(test::read_file(file), garbage);
}

TEST(Store, WriteThatSucceedsLaterStopsOverridingTheFile) {
    TempDir d;
    ASSERT_EQ(chmod(d.path().c_str(), 0755), 0);
    fs::path folder = d / "data";
    fs::path file = folder / "store.sqlite3";
    { Store(file).set_int("coins", 10); }
    // The file is writable but the folder is not, so the journal cannot be made: the write
    // fails at commit time rather than at open.
    own(file, true, 0644);
    // The folder belongs to the user who runs the checks, so the checks themselves can open it up
    // again half way through.
    own(folder, true, 0555);

    std::string failed = run_unprivileged([&]() -> std::string {
        LogCapture cap;
        Store store(file);
        store.set_int("coins", 20);
        CHECK_OR_SAY(count_with(cap, "\"coins\"") == 1);
        CHECK_OR_SAY(store.get_int("coins", 0) == 20);
        CHECK_OR_SAY(chmod(folder.c_str(), 0755) == 0);
        store.set_int("coins", 30);
        // Still one line: the write of 30 succeeded, so nothing more was reported.
        CHECK_OR_SAY(count_with(cap, "\"coins\"") == 1);
        Store other(file);
        CHECK_OR_SAY(other.get_int("coins", 0) == 30);
        // Another store now changes the file. Had the first one kept its own 20 or 30 in memory,
        // it would go on hiding this 40.
        other.set_int("coins", 40);
        CHECK_OR_SAY(store.get_int("coins", 0) == 40);  // no stale in-memory value left
        return "";
    });
    EXPECT_EQ(failed, "");
    own(folder, false, 0755);
    EXPECT_EQ(Store(file).get_int("coins", 0), 40);
}

TEST(Store, WriteThatFailsIsSavedByTheNextWriteThatSucceeds) {
    TempDir d;
    fs::path file = d / "store.sqlite3";
    struct Case {
        const char* name;
        std::function<std::function<void()>(Store&)> block;  // blocks writes, returns the unblock
    };
    const std::vector<Case> cases{
        {"disk full", [](Store& s) {
             s.set_write_fault_for_tests([](std::string_view) { return true; });
             return [&s] { s.set_write_fault_for_tests({}); };
         }},
        // Another program (not a copy of the game, which the instance lock keeps out) holds the
        // file: the write fails at once instead of waiting, so no frame stalls on it.
        {"file locked", [&file](Store&) {
             // The handle lives on the heap because the returned function needs it after this one
             // has ended; that function closes and frees it.
             auto* other = new sqlite3*{};
             sqlite3_open(file.c_str(), other);
             // An immediate transaction blocks other writers but still lets them read, so the file
             // can be checked below while it is locked.
             sqlite3_exec(*other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
             return [other] {
                 sqlite3_exec(*other, "COMMIT", nullptr, nullptr, nullptr);
                 sqlite3_close(*other);
                 delete other;
             };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so each starts without the file the last one left.
        fs::remove(file);
        {
            Store store(file);
            store.set_int("Cash", 100);
            auto unblock = c.block(store);
            LogCapture cap;
            store.set_int("Cash", 700);
            store.set_int("PlayerNo", 2);
            EXPECT_EQ(store.get_int("Cash", 0), 700);
            EXPECT_EQ(store.unsaved_count(), 2u);
            EXPECT_EQ(cap.lines().size(), 2u);
            // A fresh store sees only the file: 100 is still saved there while the blocked store
            // answers 700.
            EXPECT_EQ(Store(file).get_int("Cash", 0), 100);
            unblock();
            // Writing a third key carries the two waiting ones along, so the count of unsaved
            // values falls from 2 to 0.
            store.set_int("AudioVolume", 0);
            EXPECT_EQ(store.unsaved_count(), 0u);
        }
        Store reopened(file);
        EXPECT_EQ(reopened.all(), (Pairs{{"AudioVolume", 0}, {"Cash", 700}, {"PlayerNo", 2}}));
    }
}

}  // namespace
}  // namespace sky
