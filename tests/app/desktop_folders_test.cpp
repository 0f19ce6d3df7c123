// The desktop folders outside the data folder: where the window is remembered and F12 saves,
// with --data-dir and without, the pictures folder from the user's XDG settings, and a
// remembered window read back, or ignored when the file is damaged.
#include "app/desktop_folders.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "app/desktop_keys.h"
#include "tests/support/temp_dir.h"

namespace sky::app {
namespace {

using test::TempDir;
using test::write_file;

// Sets environment variables for one test and puts them back after.
class Env {
public:
    // The old value is copied before setenv, which may make the pointer from getenv invalid. An
    // unset variable is kept as nullopt, apart from one set to an empty string.
    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    void unset(const char* name) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        unsetenv(name);
    }
    // Newest first, because a name can be saved twice: the test below sets XDG_CONFIG_HOME to cfg
    // and then to relative/cfg. Undone in the order written, it would be left at cfg instead of
    // its first value.
    ~Env() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first, it->second->c_str(), 1);
            else unsetenv(it->first);
        }
    }

private:
    // The names are kept as pointers, not copies, so they must outlive this object; string
    // literals do.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(DesktopFolders, DataDirHoldsBothElseTheXdgFolders) {
    TempDir dir;
    DesktopFolders in_dir = desktop_folders(dir.path());
    EXPECT_EQ(in_dir.config_dir, dir / "config");
    EXPECT_EQ(in_dir.pictures_dir(), dir / "screenshots");
    EXPECT_EQ(in_dir.window_file(), dir / "config" / "window.json");

    Env env;
    // HOME points into the temporary folder, so the settings of whoever runs the test play no
    // part.
    env.set("HOME", (dir / "home").string());
    env.set("XDG_CONFIG_HOME", (dir / "cfg").string());
    env.unset("XDG_PICTURES_DIR");
    EXPECT_EQ(desktop_folders(std::nullopt).config_dir, dir / "cfg" / "skyhaul");
    EXPECT_EQ(desktop_folders(std::nullopt).pictures_dir(), dir / "home" / "Pictures") << "no user-dirs.dirs";
    // The right key has to be picked from among a comment and another folder, and $HOME replaced
    // by its value.
    write_file(dir / "cfg" / "user-dirs.dirs", "# xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(desktop_folders(std::nullopt).pictures_dir(), dir / "home" / "Bilder");
    write_file(dir / "cfg" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n");
    EXPECT_EQ(desktop_folders(std::nullopt).pictures_dir(), dir / "home" / "Pictures") << "never run, only read";
    env.set("XDG_CONFIG_HOME", "relative/cfg");
    EXPECT_EQ(desktop_folders(std::nullopt).config_dir, dir / "home" / ".config" / "skyhaul") << "a relative one is ignored";
}

TEST(DesktopFolders, RememberedWindowRoundTripsAndDamageFallsBackToDefaults) {
    TempDir dir;
    const auto file = dir / "config" / "window.json";
    EXPECT_FALSE(load_window_placement(file)) << "first run";
    // Nothing has made the config folder yet, so saving has to create it.
    ASSERT_TRUE(save_window_placement(file, {30, 40, 1024, 576, true}));
    auto back = load_window_placement(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, 30);
    EXPECT_EQ(back->y, 40);
    EXPECT_EQ(back->width, 1024);
    EXPECT_EQ(back->height, 576);
    EXPECT_TRUE(back->fullscreen);
    // Broken JSON, a list instead of an object, missing fields, a 320 x 200 window whose fields
    // are all there and well typed, and a width that is text.
    for (const char* bad : {"{", "[]", "{\"x\": 1}", "{\"x\":0,\"y\":0,\"width\":320,\"height\":200,\"fullscreen\":false}",
                            "{\"x\":0,\"y\":0,\"width\":\"big\",\"height\":600,\"fullscreen\":false}"}) {
        write_file(file, bad);
        EXPECT_FALSE(load_window_placement(file)) << bad;
    }
}

TEST(DesktopFolders, ScreenshotNamesAreTimeStampedAndNeverOverwrite) {
    TempDir dir;
    auto first = screenshot_name(dir.path());
    EXPECT_EQ(first.parent_path(), dir.path());
    EXPECT_EQ(first.filename().string().rfind("skyhaul-20", 0), 0u) << first;
    EXPECT_EQ(first.extension(), ".png");
    // The file must exist for its name to be taken. The second call may fall within the same
    // second, so the time alone cannot keep the names apart.
    write_file(first, "x");
    auto second = screenshot_name(dir.path());
    EXPECT_NE(second, first);
}

}  // namespace
}  // namespace sky::app
