// The installed game: `cmake --install` into a scratch prefix lays out the program (in games/),
// its private libraries and assets, the desktop entry, the icons, the AppStream metainfo, the
// manual page, the copyright and the changelog; the installed program finds its assets from where
// it is installed and runs from any working directory; the desktop tools accept the entry and the
// metainfo; the Debian package names its dependencies, is lintian-clean, holds no path of the
// machine it was built on and, unpacked into a scratch root, runs headless from there.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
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
    for (const std::string& rel : std::vector<std::string>{"games/skyhaul", "lib/games/skyhaul/libskyhaul_engine.so",
                                  "share/skyhaul/assets/scenes/game.json",
                                  "share/applications/" + id + ".desktop", "share/metainfo/" + id + ".metainfo.xml",
                                  "share/icons/hicolor/scalable/apps/" + id + ".svg",
                                  "share/icons/hicolor/48x48/apps/" + id + ".png",
                                  "share/icons/hicolor/256x256/apps/" + id + ".png", "share/man/man6/skyhaul.6.gz",
                                  "share/doc/skyhaul/copyright", "share/doc/skyhaul/changelog.gz"})
        EXPECT_TRUE(fs::exists(prefix / rel)) << rel;
    EXPECT_FALSE(fs::exists(prefix / "bin")) << "a game's program belongs in games/";
    expect_runs_from(prefix / "games/skyhaul", prefix / "share/skyhaul/assets", dir);

    if (!tool("desktop-file-validate").empty()) {
        ProgramResult v = run_program(tool("desktop-file-validate"), {(prefix / "share/applications" / (id + ".desktop")).string()});
        EXPECT_EQ(v.exit_code, 0) << v.out << v.err;
    }
    if (!tool("appstreamcli").empty()) {
        ProgramResult v = run_program(tool("appstreamcli"), {"validate", "--no-net", (prefix / "share/metainfo" / (id + ".metainfo.xml")).string()});
        EXPECT_EQ(v.exit_code, 0) << v.out << v.err;
    }
}

// The files under root whose bytes hold needle (a path of the build machine), relative to root.
std::vector<std::string> files_holding(const fs::path& root, const std::string& needle) {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(needle) != std::string::npos) found.push_back(fs::relative(e.path(), root).string());
    }
    return found;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + " ";
    return s;
}

TEST(Install, DebianPackageFollowsDebianRulesAndRunsUnpacked) {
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

    // Debian's rules at lintian's default level: any error or warning fails. (lintian is in the
    // test set of tools/debian-packages.txt, which make test installs.)
    ASSERT_FALSE(tool("lintian").empty()) << "lintian is missing: tools/install-deps installs it";
    ProgramResult lint = run_program(tool("lintian"), {"--tag-display-limit", "0", deb.string()});
    std::istringstream lines(lint.out);
    std::string failing;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) failing += line + "\n";
    EXPECT_EQ(failing, "") << lint.out << lint.err;
    EXPECT_TRUE(lint.exit_code == 0 || !failing.empty()) << "lintian failed to run: " << lint.out << lint.err;

    const fs::path root = dir / "root";
    ProgramResult x = run_program(tool("dpkg-deb"), {"-x", deb.string(), root.string()});
    ASSERT_EQ(x.exit_code, 0) << x.err;
    EXPECT_TRUE(fs::exists(root / "usr/share/applications" / (std::string(app_id) + ".desktop")));
    // The package looks for its assets only where it is installed: no path of the trees it was
    // built from, nor of another prefix, is written into any of its files.
    for (const std::string& path : {std::string(SKYHAUL_BUILD_DIR), std::string(SKYHAUL_SOURCE_DIR) + "/",
                                    std::string("/usr/local/share/skyhaul")})
        EXPECT_EQ(joined(files_holding(root, path)), "") << "files holding " << path;
    expect_runs_from(root / "usr/games/skyhaul", root / "usr/share/skyhaul/assets", dir);
}

}  // namespace
}  // namespace sky::test
