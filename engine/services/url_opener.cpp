#include "engine/services/url_opener.h"

#include "engine/core/log.h"
#include "engine/core/printable.h"
#include "engine/services/browser_link.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <system_error>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace sky {
namespace {

struct OpenerConfig {
    std::mutex mutex;
    std::string program = "xdg-open";
    bool logged_only = false;
    std::function<bool(const std::vector<std::string>&)> for_tests;
};

OpenerConfig& config() {
    static OpenerConfig c;
    return c;
}

// "scheme://" with one of the schemes we pass on. A URL that starts with a letter can never
// be taken for an option by the opener.
bool allowed_scheme(std::string_view url) {
    std::size_t colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return (scheme == "http" || scheme == "https" || scheme == "market") &&
           url.size() > colon + 3;
}

#ifndef __EMSCRIPTEN__
// Waits for the opener in the background so it never lingers as a zombie. Waiting on this one
// pid only leaves every other child of the game alone.
void reap_later(pid_t pid) {
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Out of threads: the opener still runs, and its exit entry goes when the game exits.
        Log::warning("cannot wait for the link opener (pid " + std::to_string(pid) + ")");
    }
}

// Looks the program up as posix_spawnp will. Checked first so a missing opener gets a clear
// line everywhere, also where the spawn itself cannot report a failed exec (e.g. valgrind).
bool findable(const std::string& program) {
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* env = std::getenv("PATH");
    std::string_view path = env ? env : "/bin:/usr/bin";
    for (;;) {
        std::size_t colon = path.find(':');
        std::string dir(path.substr(0, colon));
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        path.remove_prefix(colon + 1);
    }
}

bool spawn(const std::vector<std::string>& args) {
    if (!findable(args[0])) {
        Log::error("cannot start " + args[0] + " to open a link: no such program");
        return false;
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // No input from the game's terminal, and none of the game's open files (the log, the
    // store) leak into the browser.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    // Default signal handling and mask (the game may ignore SIGPIPE or block signals in this
    // thread), and its own process group so Ctrl-C on the game does not close the browser.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid = 0;
    int err = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        Log::error("cannot start " + args[0] + " to open a link: " + std::strerror(err));
        return false;
    }
    reap_later(pid);
    return true;
}
#endif

}  // namespace

bool open_url(std::string_view url) {
    if (has_control_bytes(url)) {
        Log::warning("refusing to open a link with control characters: " + printable(url));
        return false;
    }
    if (!allowed_scheme(url)) {
        Log::warning("refusing to open a link that is not http, https or market: " + printable(url));
        return false;
    }
    std::function<bool(const std::vector<std::string>&)> for_tests;
    std::vector<std::string> argv;
    bool logged_only = false;
    {
        std::lock_guard lock(config().mutex);
        for_tests = config().for_tests;
        logged_only = config().logged_only;
        argv = {config().program, std::string(url)};
    }
    if (logged_only) {
        Log::info("link not opened (headless): " + printable(url));
        return true;
    }
    // The address goes to the log in every mode, so a report of a wrong page can be checked.
    Log::info("opening link: " + printable(url));
    if (for_tests) return for_tests(argv);
#ifdef __EMSCRIPTEN__
    return open_in_new_tab(store_web_address(url));  // the page is the desktop here
#else
    return spawn(argv);
#endif
}

void set_opener_program(std::string program) {
    std::lock_guard lock(config().mutex);
    config().program = std::move(program);
}

void set_links_logged_only(bool logged_only) {
    std::lock_guard lock(config().mutex);
    config().logged_only = logged_only;
}

void set_url_opener_for_tests(std::function<bool(const std::vector<std::string>& argv)> opener) {
    std::lock_guard lock(config().mutex);
    config().for_tests = std::move(opener);
}

}  // namespace sky
