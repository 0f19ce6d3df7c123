/*
 * Starts a program with posix_spawn, sends its two output streams to temporary files, waits for it
 * to end and reads the files back.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace sky::test {

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& work_dir) {
    // Files take the output instead of pipes, so a child that prints a lot cannot block on a full
    // pipe while the parent sits in waitpid.
    TempDir io;
    std::string out_file = (io / "out").string();
    std::string err_file = (io / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!work_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, work_dir.c_str());
    std::vector<char*> argv;
    // The entries point into program and args, which outlive the call; the closing null marks the
    // end of the vector.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ProgramResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal reports 128 plus its number, so signal 11 gives 139. When the
        // spawn itself fails, exit_code stays at -1.
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = read_file(out_file);
    result.err = read_file(err_file);
    return result;
}

std::string skyhaul_binary() { return SKYHAUL_TEST_BIN; }

}  // namespace sky::test
