// Where the game writes: a headless run through the menus into a mission, traced with
// strace -f -e trace=file, may create or change files only in its data root, the temporary
// folder and the --state target it was given. Skipped where strace is missing or tracing is not
// permitted.
#include <cstdlib>
#include <regex>
#include <sstream>

#include "tests/e2e/game_run.h"

namespace sky::test {
namespace {

struct Writes : GameRun {};

// The path a traced call changes, or empty when the call only reads.
std::string written_path(const std::string& line) {
    static const std::regex open_call(R"re(\s(?:open|openat|openat2)\((?:[A-Z_0-9]+, )?"([^"]*)", ([A-Z_|]+))re");
    static const std::regex change_call(
        R"re(\s(?:creat|mkdir|mkdirat|unlink|unlinkat|rmdir|rename|renameat|renameat2|link|linkat|symlink|symlinkat|truncate|chmod|fchmodat|chown|fchownat|utimensat|mknod|mknodat)\((?:[A-Z_0-9]+, )?"([^"]*)")re");
    std::smatch m;
    if (std::regex_search(line, m, open_call)) {
        std::string flags = m[2];
        bool writes = flags.find("O_WRONLY") != std::string::npos || flags.find("O_RDWR") != std::string::npos ||
                      flags.find("O_CREAT") != std::string::npos || flags.find("O_TRUNC") != std::string::npos;
        return writes ? m[1].str() : "";
    }
    if (std::regex_search(line, m, change_call)) return m[1];
    return "";
}

bool under(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

TEST_F(Writes, OnlyInTheDataRootTheTemporaryFolderAndTheGivenTargets) {
    ProgramResult probe = run_program("/usr/bin/strace", {"-f", "-e", "trace=file", "-o", "/dev/null", "/bin/true"});
    if (probe.exit_code != 0) GTEST_SKIP() << "strace cannot trace here: " << probe.err;

    write_file(dir / "s.txt", answer_consent + menu_to_free_flight + take_up_mission(0) + "24 state mid.json\n26 quit\n");
    const std::string trace = (dir / "trace.txt").string();
    ProgramResult r = run_program("/usr/bin/strace",
                                  // LeakSanitizer cannot run under a tracer; the other checks still do.
                                  {"-f", "-qq", "-e", "trace=file", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", trace,
                                   skyhaul_binary(), "--headless",
                                   "--data-dir", (dir / "data").string(), "--script", "s.txt", "--state", "end.json"},
                                  dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;

    const char* tmp_env = std::getenv("TMPDIR");
    const std::vector<std::string> allowed = {(dir / "data").string(), tmp_env ? tmp_env : "/tmp", "/dev/null",
                                              "/dev/shm"};
    // Relative paths are relative to the run's folder: only the report targets may be there.
    const std::vector<std::string> allowed_here = {"end.json", "mid.json", "briefing.json", "go.json"};
    std::istringstream lines(read_file(trace));
    std::string line;
    int writes = 0;
    std::vector<std::string> outside;
    while (std::getline(lines, line)) {
        if (line.find(" = -1 ") != std::string::npos) continue;  // refused: nothing written
        std::string path = written_path(line);
        if (path.empty()) continue;
        ++writes;
        bool ok = false;
        if (path.front() == '/') {
            for (const auto& a : allowed) ok = ok || under(path, a);
            for (const auto& a : allowed_here) ok = ok || path.rfind((dir / a).string(), 0) == 0;
        } else {
            for (const auto& a : allowed_here) ok = ok || path.rfind(a, 0) == 0;
        }
        if (!ok) outside.push_back(line);
    }
    EXPECT_GT(writes, 0) << "the trace saw no writes at all";
    for (const auto& o : outside) ADD_FAILURE() << "write outside the allowed places: " << o;
}

}  // namespace
}  // namespace sky::test
