// The store under SIGKILL and a player's disk faults. Outside `make test` (it takes a while):
// `make reliability` runs it. SKYHAUL_KILL_ROUNDS overrides the 1,000 kill rounds.
//
// A child process writes through the store as the game does, one key at a time and in bursts,
// and reports each write on a pipe once set_int has returned. The parent kills it at a random
// moment; then the store must open clean, hold every reported value (or a later one of the same
// key), and nothing may be set aside as damaged.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/services/store.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

struct Ack {
    int key;
    int value;
};

constexpr int key_count = 40;
std::string key_name(int k) { return k == 0 ? "Cash" : "XPR_ADSlot_" + std::to_string(k); }

// The child: writes rising values, one key at a time or a burst of many, forever.
[[noreturn]] void writer(const fs::path& file, int ack_fd, int first_value, unsigned seed) {
    Log::set_console(false);
    Store store(file);
    std::mt19937 rng(seed);
    int value = first_value;
    for (;;) {
        int burst = rng() % 4 == 0 ? 1 + static_cast<int>(rng() % 30) : 1;
        for (int i = 0; i < burst; ++i) {
            Ack a{static_cast<int>(rng() % key_count), ++value};
            store.set_int(key_name(a.key), a.value);
            if (store.unsaved_count() == 0 && ::write(ack_fd, &a, sizeof a) != sizeof a) std::_Exit(3);
        }
    }
}

// Forks a child that runs body with the write end of a pipe and never returns; the parent gets
// the child's pid and the read end.
pid_t start_child(int& read_fd, const std::function<void(int write_fd)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        body(fds[1]);
        std::_Exit(0);
    }
    ::close(fds[1]);
    read_fd = fds[0];
    return pid;
}

int rounds() {
    const char* env = std::getenv("SKYHAUL_KILL_ROUNDS");
    return env ? std::max(1, std::atoi(env)) : 1000;
}

// Read-write, as the game opens it: a journal left by the kill is rolled back on opening.
bool integrity_ok(const fs::path& file) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

int aside_count(const fs::path& file) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++n;
    return n;
}

TEST(StoreKill, EveryReportedWriteSurvivesSigkill) {
    test::TempDir d;
    fs::path file = d / "store.sqlite3";
    std::mt19937 rng(18);
    std::map<int, int> expected;  // key → least value it must hold
    int next_value = 0;
    long acks_total = 0;
    const int n = rounds();
    for (int round = 0; round < n; ++round) {
        int ack_fd = -1;
        pid_t pid = start_child(ack_fd, [&](int fd) { writer(file, fd, next_value, static_cast<unsigned>(round)); });
        ASSERT_GE(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 200000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
        Ack a{};
        while (::read(ack_fd, &a, sizeof a) == sizeof a) {
            expected[a.key] = a.value;
            next_value = std::max(next_value, a.value);
            ++acks_total;
        }
        ::close(ack_fd);
        // An unreported write may have landed too; later rounds start above it.
        next_value += 1000;

        ASSERT_TRUE(integrity_ok(file)) << "round " << round;
        Log::set_console(false);
        Store store(file);
        ASSERT_TRUE(store.persistent());
        for (const auto& [key, least] : expected) {
            int got = store.get_int(key_name(key), -1);
            ASSERT_GE(got, least) << key_name(key) << " lost its write in round " << round;
            expected[key] = got;
        }
        ASSERT_EQ(aside_count(file), 0) << "round " << round;
    }
    std::printf("store kill: %d rounds, %ld reported writes, nothing lost\n", n, acks_total);
    std::fflush(stdout);
}

// A full disk (the file size limit, which holds even for root): every write either reaches the
// file or is kept and said to be unsaved; none is lost without a word.
TEST(StoreKill, FullDiskLosesNoReportedValue) {
    test::TempDir d;
    fs::path file = d / "store.sqlite3";
    { Store(file).set_int("Cash", 555); }
    int ack_fd = -1;
    pid_t pid = start_child(ack_fd, [&](int fd) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {};
        lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(fs::file_size(file) + 8192);
        ::setrlimit(RLIMIT_FSIZE, &lim);
        LogCapture cap;
        Store store(file);
        int unsaved_reported = 0;
        for (int i = 1; i <= 3000; ++i) {
            store.set_int("XPR_ADSlot_" + std::to_string(i), i);
            if (store.unsaved_count() == 0) {
                Ack a{i, i};
                if (::write(fd, &a, sizeof a) != sizeof a) std::_Exit(3);
            } else if (store.get_int("XPR_ADSlot_" + std::to_string(i), -1) == i) {
                ++unsaved_reported;
            }
        }
        bool said = cap.contains_part("cannot save");
        std::_Exit(unsaved_reported > 0 && said ? 0 : 4);
    });
    ASSERT_GE(pid, 0);
    std::vector<Ack> acks;
    Ack a{};
    while (::read(ack_fd, &a, sizeof a) == sizeof a) acks.push_back(a);
    ::close(ack_fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the full disk was never reached or never said";
    ASSERT_TRUE(integrity_ok(file));
    Store store(file);
    EXPECT_EQ(store.get_int("Cash", 0), 555);
    for (const Ack& x : acks) ASSERT_EQ(store.get_int("XPR_ADSlot_" + std::to_string(x.key), -1), x.value);
    std::printf("full disk: %zu writes saved before the disk filled, none lost\n", acks.size());
}

// The game itself killed mid-run while it toggles the sound setting (a stored write each click):
// the store opens clean after every kill and holds a 0 or a 1. SKYHAUL_GAME_KILL_ROUNDS: 120.
TEST(StoreKill, GameKilledMidRunLeavesAStoreThatOpensClean) {
    const char* env = std::getenv("SKYHAUL_GAME_KILL_ROUNDS");
    const int n = env ? std::max(1, std::atoi(env)) : 120;
    test::TempDir d;
    std::string script;
    for (int i = 0; i < 200; ++i) script += std::to_string(0.2 + i * 0.05) + " click Canvas/SoundSetting\n";
    test::write_file(d / "s.txt", script);
    // The consent screen answered, so that it does not cover the sound switch.
    { Store(d / "data" / "store.sqlite3").set_int("PolicyCheck", 1); }
    std::mt19937 rng(120);
    for (int round = 0; round < n; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::string bin = test::skyhaul_binary(), data = (d / "data").string(), s = (d / "s.txt").string();
            ::execl(bin.c_str(), bin.c_str(), "--headless", "--data-dir", data.c_str(), "--script", s.c_str(),
                    static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100000 + rng() % 400000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself in round " << round;
        if (!fs::exists(d / "data" / "store.sqlite3")) continue;
        ASSERT_TRUE(integrity_ok(d / "data" / "store.sqlite3")) << "round " << round;
        Log::set_console(false);
        Store store(d / "data" / "store.sqlite3");
        int volume = store.get_int("AudioVolume", 1);
        ASSERT_TRUE(volume == 0 || volume == 1) << volume;
        ASSERT_EQ(aside_count(d / "data" / "store.sqlite3"), 0) << "round " << round;
    }
    std::printf("game kill: %d rounds, the store opened clean after each\n", n);
}

}  // namespace
}  // namespace sky
