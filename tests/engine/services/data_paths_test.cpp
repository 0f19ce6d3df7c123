/*
 * Checks where the data folder ends up, given an explicit path, XDG_DATA_HOME, HOME and the user
 * database in falling priority, and how its folders are made on disk. Each resolve call runs under
 * environment values that last for one case only. Folder creation is tried in a temp directory,
 * once with a free path and once with a plain file in the way.
 */
#include "engine/services/data_paths.h"

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sky {
namespace {

namespace fs = std::filesystem;

// Sets or unsets one variable for the scope, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied because setenv and unsetenv may invalidate the pointer getenv
        // returned. A nullopt removes the variable, while an empty string leaves it set but empty;
        // the cases below need both.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    // A copy would restore the variable a second time, at the end of its own scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // below do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataPaths, RootResolution) {
    const fs::path cwd = fs::current_path();
    // Taken from the user database and not from HOME, which the last case unsets.
    const fs::path passwd_home = getpwuid(getuid())->pw_dir;
    using Opt = std::optional<std::string>;
    struct Case {
        const char* name;
        std::optional<fs::path> flag;
        Opt xdg, home;
        fs::path root;
    };
    // Empty values count as missing, and a relative XDG path is passed over, whereas a relative
    // flag is joined to the working directory and normalised: rel/./dir becomes cwd/rel/dir.
    const std::vector<Case> cases{
        {"flag wins", "/games/sky", "/xdg", "/home/p", "/games/sky"},
        {"relative flag made absolute", "rel/./dir", "/xdg", "/home/p", cwd / "rel" / "dir"},
        {"empty flag is no flag", fs::path(), "/xdg", "/home/p", "/xdg/skyhaul"},
        {"xdg", std::nullopt, "/xdg", "/home/p", "/xdg/skyhaul"},
        {"relative xdg ignored", std::nullopt, "xdg", "/home/p", "/home/p/.local/share/skyhaul"},
        {"empty xdg ignored", std::nullopt, "", "/home/p", "/home/p/.local/share/skyhaul"},
        {"no xdg", std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/skyhaul"},
        {"no home either", std::nullopt, std::nullopt, std::nullopt,
         passwd_home / ".local/share/skyhaul"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        DataPaths p = DataPaths::resolve(c.flag);
        EXPECT_EQ(p.root, c.root);
        EXPECT_EQ(p.store_file, c.root / "store.sqlite3");
        EXPECT_EQ(p.log_file, c.root / "skyhaul.log");
        EXPECT_EQ(p.files_dir, c.root / "files");
    }
}

TEST(DataPaths, CreateMakesPrivateFoldersAndLogsWhenBlocked) {
    test::TempDir d;
    DataPaths made = DataPaths::at(d / "share" / "skyhaul");
    made.create();
    EXPECT_TRUE(fs::is_directory(made.files_dir));
    struct stat st {};
    ASSERT_EQ(stat(made.root.c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: full access for the owner, none
    // for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A regular file as the parent makes folder creation fail even for root, which a permission
    // bit would not.
    test::write_file(d / "blocker", "x");
    DataPaths blocked = DataPaths::at(d / "blocker" / "skyhaul");
    // Started after the first create, so the single expected line belongs to the blocked one.
    LogCapture cap;
    blocked.create();
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_NE(cap.lines()[0].text.find(blocked.root.string()), std::string::npos);
    EXPECT_EQ(test::read_file(d / "blocker"), "x");
}

}  // namespace
}  // namespace sky
