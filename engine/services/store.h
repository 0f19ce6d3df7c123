#pragma once
// The persistent integer key-value store (settings, progress, counters), one SQLite file.
// A damaged file gives up every value still readable to a fresh one and is moved aside, never
// overwritten; when the disk cannot be used the game keeps running and the values written this
// run still hold (and are saved by a later write that succeeds).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services/player_message.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sky {

class Store {
public:
    // Opens the store at file, creating the file and its folder if needed.
    explicit Store(std::filesystem::path file);
    ~Store();
    // A throwaway store that never touches the disk, holding these values to begin with: for
    // runs whose progress must not reach the player's (the menu's demo flights, replays).
    static std::unique_ptr<Store> in_memory(const std::vector<std::pair<std::string, int>>& values = {});
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int get_int(std::string_view key, int default_value) const;
    // The value is on disk when this returns, or else kept in memory for the run (logged once).
    void set_int(std::string_view key, int value);

    // Every stored key and value, sorted by key.
    std::vector<std::pair<std::string, int>> all() const;

    // False when running from memory only (no database file could be opened).
    bool persistent() const { return db_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }

    // After close the store runs from memory.
    void close();

    // What the player should be told about this run's saving when it starts (a damaged file
    // recovered, a read-only or unusable store or folder); empty when all is well. The message
    // is the same with its holes, for the player's language.
    const std::string& notice() const { return notice_; }
    const PlayerMessage& notice_message() const { return notice_message_; }
    // Values whose last write has not reached the disk yet.
    std::size_t unsaved_count() const { return unsaved_.size(); }
    // How many writes this store has taken: a file system that persists later (the browser's)
    // saves after a frame in which this grew.
    std::uint64_t write_count() const { return write_count_; }

    // While progress written this run is not on disk (a full disk, a folder that cannot be
    // made, a read-only file): what the player should be told; empty once all of it is saved,
    // and always for a throwaway store.
    std::string saving_problem() const { return saving_problem_message().text(); }
    PlayerMessage saving_problem_message() const;
    // How many writes have failed this run, so that a watcher sees each new failure.
    std::size_t failed_writes() const { return failed_writes_; }
    // Why the pending values are not saved (the last failure, else the notice); empty when none.
    std::string unsaved_reason() const { return unsaved_.empty() || throwaway_ ? "" : last_failure_.empty() ? notice_ : last_failure_; }
    // Tries again to save what is pending, opening the file first if it could not be opened
    // before. Writes call it themselves; the game calls it now and then, and at the end.
    void save_pending();

    // Tests: while set, a write whose key the function accepts fails as a full disk would.
    void set_write_fault_for_tests(std::function<bool(std::string_view key)> fault) { write_fault_ = std::move(fault); }

private:
    struct MemoryOnly {};
    explicit Store(MemoryOnly) {}

    enum class OpenResult { Ok, Damaged, Failed };

    OpenResult open_file(std::string& why);
    bool try_reopen();
    void write_failed(std::string_view key, int value, const std::string& error);
    bool move_aside(const std::string& why, std::size_t salvaged);
    std::map<std::string, int> salvage() const;
    bool write_row(std::string_view key, int value, std::string& error);
    std::string last_error() const;
    void set_notice(PlayerMessage message);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    // Values whose last write did not reach the disk; read before the file.
    std::map<std::string, int, std::less<>> unsaved_;
    std::string notice_;  // notice_message_ in English
    PlayerMessage notice_message_;
    std::string last_failure_;  // why the last write failed, while anything is unsaved
    std::string notice_failure_;  // the failure the notice tells of, when it tells of one
    std::size_t failed_writes_ = 0;
    bool throwaway_ = false;  // in_memory(): never meant to reach the disk
    bool reopen_ = false;     // the file could not be opened: try again at the next write
    std::function<bool(std::string_view)> write_fault_;
    std::uint64_t write_count_ = 0;
};

}  // namespace sky
