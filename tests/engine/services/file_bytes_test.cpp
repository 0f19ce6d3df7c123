/*
 * Checks reads and writes of whole files, and files opened to be written piece by piece, against
 * real files, folders, pipes and links. A test builds its scene in a fresh TempDir, makes the
 * call, then compares the result, the reason text and what is left on disk. The full-disk part
 * changes a limit and a signal handler that belong to the whole process, so both go back before
 * the outcome is judged.
 */
#include "engine/services/file_bytes.h"

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// Sorted because a directory iterator promises no order; bare names, so the list compares with
// literals whatever the temp folder is called.
std::vector<fs::path> entries(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FileBytes, ReadsOnlyRegularFilesWithinTheLimit) {
    test::TempDir d;
    test::write_file(d / "small", "12345");
    fs::create_directories(d / "folder");
    ASSERT_EQ(::mkfifo((d / "pipe").c_str(), 0600), 0);
    struct Case {
        fs::path file;
        std::uintmax_t limit;
        bool ok;
        std::string why;
    };
    // The limit is inclusive: five bytes pass at 5 and fail at 4. /dev/zero never ends, so it has
    // to be refused for its kind, not its size.
    const Case cases[] = {
        {d / "small", 5, true, ""},
        {d / "small", 4, false, "is larger than 4 bytes"},
        {d / "folder", 100, false, "is a folder"},
        {d / "pipe", 100, false, "is not a regular file"},  // and opening it does not hang
        {"/dev/zero", 100, false, "is not a regular file"},
        {d / "missing", 100, false, "No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string out, why;
        EXPECT_EQ(read_regular_file(c.file, c.limit, out, why), c.ok) << c.file;
        EXPECT_EQ(why, c.why) << c.file;
        EXPECT_EQ(out, c.ok ? "12345" : "") << c.file;
    }
}

TEST(FileBytes, WriteReplacesOnlyRegularFilesAndAFailureLeavesNothing) {
    test::TempDir d;
    test::write_file(d / "report.json", "old");
    fs::create_directories(d / "folder");
    std::string why;
    EXPECT_TRUE(write_regular_file(d / "report.json", "new", why)) << why;
    EXPECT_EQ(test::read_file(d / "report.json"), "new");
    EXPECT_FALSE(write_regular_file(d / "folder", "x", why));
    EXPECT_EQ(why, "is a folder");
    EXPECT_FALSE(write_regular_file("/dev/null", "x", why));
    EXPECT_EQ(why, "is not a regular file");

    // A full disk, as a file size limit: the write fails part way and no .part file stays.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the size limit raises SIGXFSZ, which ends the process by default; when it is
    // ignored, the write fails with an error that can be reported.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit drops, so a process without privileges can raise it again afterwards.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and judged later, so that the old limit is back before the test prints or
    // writes anything else.
    bool wrote = write_regular_file(d / "report.json", std::string(5000, 'x'), why);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(why, "File too large");
    EXPECT_EQ(test::read_file(d / "report.json"), "new");
    EXPECT_EQ(entries(d.path()), (std::vector<fs::path>{"folder", "report.json"}));
}

// What is planted at the name of a file written as it goes: a new file replaces a link (the file it
// points at stays as it was), an append refuses one; both refuse pipes and folders at once
// instead of waiting, and an append refuses a file with a second name (a hard link).
TEST(FileBytes, StreamedWritesNeverGoThroughWhatIsPlantedAtTheName) {
    enum class Plant { Nothing, Regular, Link, Pipe, Folder, HardLink };
    struct Case {
        Plant plant;
        bool create_ok, append_ok;
    };
    // Creating takes over the name, so either kind of link may be there; an append would write
    // into the file the name leads to, so it refuses both.
    const Case cases[] = {
        {Plant::Nothing, true, true}, {Plant::Regular, true, true}, {Plant::Link, true, false},
        {Plant::Pipe, false, false},  {Plant::Folder, false, false}, {Plant::HardLink, true, false},
    };
    for (const Case& c : cases) {
        for (bool append : {false, true}) {
            SCOPED_TRACE(testing::Message() << "plant " << static_cast<int>(c.plant) << (append ? " append" : " create"));
            test::TempDir d;
            const fs::path file = d / "skyhaul.log", theirs = d / "theirs";
            test::write_file(theirs, "theirs");
            switch (c.plant) {
                case Plant::Nothing: break;
                case Plant::Regular: test::write_file(file, "old\n"); break;
                case Plant::Link: fs::create_symlink(theirs, file); break;
                case Plant::Pipe: ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
                case Plant::Folder: fs::create_directories(file); break;
                case Plant::HardLink: fs::create_hard_link(theirs, file); break;
            }
            std::string why;
            const int fd = append ? open_regular_file_for_append(file, why) : create_regular_file(file, why);
            EXPECT_EQ(fd >= 0, append ? c.append_ok : c.create_ok) << why;
            if (fd >= 0) {
                EXPECT_TRUE(write_all(fd, "new\n"));
                ::close(fd);
                // Old text survives only an append to a regular file; an append with nothing there
                // makes the file.
                const std::string kept = append && c.plant == Plant::Regular ? "old\nnew\n" : "new\n";
                EXPECT_EQ(test::read_file(file), kept);
                EXPECT_FALSE(fs::is_symlink(file));
            } else {
                EXPECT_FALSE(why.empty());
            }
            // For a hard link this shows that the name was replaced: emptying the file in place
            // would have emptied theirs too.
            EXPECT_EQ(test::read_file(theirs), "theirs") << "written through";
        }
    }
}

}  // namespace
}  // namespace sky
