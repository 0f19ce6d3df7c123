// The installed game: `cmake --install` into a scratch prefix lays out the program, its
// libraries and assets, the desktop entry, the icons and the AppStream metainfo; the installed
// program finds its assets from where it is installed and runs from any working directory; the
// desktop tools accept the entry and the metainfo; the Debian package names its dependencies and,
// unpacked into a scratch root, runs headless from there.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* app_id = "com.skyhaul.Skyhaul";

// The tool's full path, or "" when it is not installed.
std::string tool(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"})
        if (fs::exists(fs::path(dir) / name)) return (fs::path(dir) / name).string();
    return "";
}

// A headless second of the game from the prefix's program, started in an unrelated folder; the
// log names the asset folder it found.
void expect_runs_from(const fs::path& program, const fs::path& assets, const TempDir& dir) {
    fs::create_directories(dir / "elsewhere");
    ProgramResult r = run_program(program.string(),
                                  {"--headless", "--seconds", "1", "--data-dir", (dir / "data").string(), "--state",
                                   (dir / "state.json").string()},
                                  dir / "elsewhere");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    nlohmann::json state = nlohmann::json::parse(read_file(dir / "state.json"));
    EXPECT_TRUE(state["canvas_handler"]["instance"]) << "the game scene loaded";
    bool found = false;
    for (const auto& line : state["log"]) found |= line.get<std::string>().find("assets from " + fs::weakly_canonical(assets).string()) != std::string::npos;
    EXPECT_TRUE(found) << "the installed assets, not the source tree's: " << state["log"].dump();
}

TEST(Install, PutsTheGameAndItsDesktopFilesUnderThePrefixAndRunsFromThere) {
    TempDir dir;
    const fs::path prefix = dir / "prefix";
    ProgramResult r = run_program(tool("cmake"), {"--install", SKYHAUL_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    const std::string id = app_id;
    for (const std::string& rel : std::vector<std::string>{"bin/skyhaul", "lib/skyhaul/libskyhaul_engine.so", "share/skyhaul/assets/scenes/game.json",
                                  "share/applications/" + id + ".desktop", "share/metainfo/" + id + ".metainfo.xml",
                                  "share/icons/hicolor/scalable/apps/" + id + ".svg",
                                  "share/icons/hicolor/48x48/apps/" + id + ".png",
                                  "share/icons/hicolor/256x256/apps/" + id + ".png"})
        EXPECT_TRUE(fs::exists(prefix / rel)) << rel;
    expect_runs_from(prefix / "bin/skyhaul", prefix / "share/skyhaul/assets", dir);

    if (!tool("desktop-file-validate").empty()) {
        ProgramResult v = run_program(tool("desktop-file-validate"), {(prefix / "share/applications" / (id + ".desktop")).string()});
        EXPECT_EQ(v.exit_code, 0) << v.out << v.err;
    }
    if (!tool("appstreamcli").empty()) {
        ProgramResult v = run_program(tool("appstreamcli"), {"validate", "--no-net", (prefix / "share/metainfo" / (id + ".metainfo.xml")).string()});
        EXPECT_EQ(v.exit_code, 0) << v.out << v.err;
    }
}

TEST(Install, DebianPackageNamesItsDependenciesAndRunsUnpacked) {
    if (tool("cpack").empty() || tool("dpkg-deb").empty()) GTEST_SKIP() << "cpack or dpkg-deb missing";
    TempDir dir;
    ProgramResult r = run_program(tool("cpack"), {"--config", std::string(SKYHAUL_BUILD_DIR) + "/CPackConfig.cmake", "-G", "DEB", "-B",
                                            (dir / "out").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    fs::path deb;
    for (const auto& e : fs::directory_iterator(dir / "out"))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << r.out;

    ProgramResult depends = run_program(tool("dpkg-deb"), {"-f", deb.string(), "Depends"});
    ASSERT_EQ(depends.exit_code, 0) << depends.err;
    for (const char* needed : {"libsdl2-2.0-0", "libopenal1", "libsqlite3-0", "libcurl4", "fonts-dejavu-core"})
        EXPECT_NE(depends.out.find(needed), std::string::npos) << needed << " in " << depends.out;

    const fs::path root = dir / "root";
    ProgramResult x = run_program(tool("dpkg-deb"), {"-x", deb.string(), root.string()});
    ASSERT_EQ(x.exit_code, 0) << x.err;
    EXPECT_TRUE(fs::exists(root / "usr/share/applications" / (std::string(app_id) + ".desktop")));
    expect_runs_from(root / "usr/bin/skyhaul", root / "usr/share/skyhaul/assets", dir);
}

}  // namespace
}  // namespace sky::test
