#include "engine/services/store.h"

#include "engine/core/log.h"
#include "engine/services/folders.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace sky {
namespace {

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Only these mean the bytes on disk are bad. Busy, locked, I/O or permission errors say nothing
// about the file, and moving a good file aside over one of them would lose the player's data.
bool is_damage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string time_stamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames without replacing a file that appeared in the meantime. Returns 0 or an errno.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifndef __EMSCRIPTEN__  // the browser's file system has no renameat2; one page runs the game there
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    int err = errno;
    if (err != EINVAL && err != ENOSYS) return err;
#endif
    // The file system has no such rename; the caller already checked that to is free.
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool exists_at_all(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

// The store and its journal must be plain files of their own: SQLite would write through a link
// (into whatever it points at) and wait for ever on a pipe. False with why.
bool usable_name(const std::filesystem::path& p, std::string& why) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return errno == ENOENT || (why = p.string() + ": " + std::strerror(errno), false);
    if (S_ISREG(st.st_mode)) return true;
    why = p.string() + (S_ISLNK(st.st_mode) ? " is a link" : S_ISDIR(st.st_mode) ? " is a folder" : " is not a regular file");
    return false;
}

// The saving problems the player is told about; {} is a path or the system's reason.
constexpr const char* retrying_text = "Progress cannot be saved: {} The game keeps trying.";
constexpr const char* because_text = "Progress cannot be saved: {}";
constexpr const char* this_run_text = "Progress cannot be saved this run: {}";

// Unbinds as well as resets: the bound key text belongs to the caller.
void done_with(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

void bind_key(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// A row's value as an int, or false when the file holds something else there (edited by hand).
bool int_value(sqlite3_stmt* stmt, int column, int& out) {
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER) return false;
    sqlite3_int64 v = sqlite3_column_int64(stmt, column);
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

std::unique_ptr<Store> Store::in_memory(const std::vector<std::pair<std::string, int>>& values) {
    std::unique_ptr<Store> store(new Store(MemoryOnly{}));
    store->throwaway_ = true;
    for (const auto& [key, value] : values) store->unsaved_.insert_or_assign(key, value);
    return store;
}

Store::Store(std::filesystem::path file) : file_(std::move(file)) {
    // SQLite would open an empty name as a temporary database that looks persistent.
    if (file_.empty()) {
        Log::error("no store file given; settings and progress stay in memory this run");
        set_notice({"Progress cannot be saved this run: there is no place to keep it."});
        return;
    }
    std::error_code ec;
    if (!make_folders(file_.parent_path(), ec)) {
        Log::error("cannot create the store folder " + file_.parent_path().string() + " (" +
                   ec.message() + "); settings and progress stay in memory this run");
        last_failure_ = "the folder " + file_.parent_path().string() + " cannot be made (" + ec.message() + ").";
        set_notice({"Progress cannot be saved: the folder {} cannot be made ({}). The game keeps trying.",
                    {file_.parent_path().string(), ec.message()}});
        notice_failure_ = last_failure_;
        reopen_ = true;
        return;
    }
    std::string why;
    OpenResult result = open_file(why);
    if (result == OpenResult::Damaged) {
        // Every value still readable goes into the fresh file; only then is the damaged one set
        // aside, so one bad page costs the values on it and nothing else.
        std::map<std::string, int> salvaged = salvage();
        close();
        if (!move_aside(why, salvaged.size())) {
            unsaved_.insert(salvaged.begin(), salvaged.end());
            return;
        }
        result = open_file(why);
        if (result == OpenResult::Ok) {
            // One transaction: one sync for all of them, and all or none on a power cut.
            bool begun = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
            for (const auto& [key, value] : salvaged) set_int(key, value);
            if (begun && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
                Log::error("cannot save the recovered values to " + file_.string() + ": " + last_error());
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                unsaved_.insert(salvaged.begin(), salvaged.end());
            }
        } else {
            unsaved_.insert(salvaged.begin(), salvaged.end());
        }
    }
    if (result != OpenResult::Ok) {
        close();
        // A file that could not be opened (busy, refused, planted) may be usable later; a
        // damaged one that could not be moved aside is left alone.
        reopen_ = result == OpenResult::Failed && notice_.empty();
        last_failure_ = why + ".";
        set_notice(reopen_ ? PlayerMessage{retrying_text, {last_failure_}}
                           : PlayerMessage{this_run_text, {why}});
        Log::error("cannot open the store " + file_.string() + " (" + why +
                   "); settings and progress stay in memory this run");
    }
}

std::map<std::string, int> Store::salvage() const {
    std::map<std::string, int> found;
    if (!db_) return found;
    // A scan stops at the first bad page. Seeking to each one- and two-letter start of a key
    // walks around it through the tree's inner pages, so keys after the damage are found too.
    sqlite3_stmt* from = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM ints WHERE key >= ?1 ORDER BY key", -1, &from, nullptr) != SQLITE_OK)
        return found;
    auto scan = [&](const std::string& start) {
        bind_key(from, start);
        while (sqlite3_step(from) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(from, 0));
            int value = 0;
            if (!key || !int_value(from, 1, value)) continue;
            std::string k(key, static_cast<std::size_t>(sqlite3_column_bytes(from, 0)));
            // Past this start's own keys the scan only repeats what another start finds.
            if (!found.emplace(std::move(k), value).second && !start.empty()) break;
        }
        done_with(from);
    };
    scan("");
    for (int a = 0x20; a < 0x7f; ++a) {
        scan(std::string(1, static_cast<char>(a)));
        for (int b = 0x20; b < 0x7f; ++b) scan(std::string{static_cast<char>(a), static_cast<char>(b)});
    }
    sqlite3_finalize(from);
    return found;
}

Store::~Store() { close(); }

Store::OpenResult Store::open_file(std::string& why) {
    if (!usable_name(file_, why) || !usable_name(file_.string() + "-journal", why)) return OpenResult::Failed;
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Opening may wait a moment for another program reading the file; writes later never wait
    // (see set_int). Another copy of the game is kept out by the instance lock.
    sqlite3_busy_timeout(db_, 1000);

    auto fail = [&](int code) {
        why = last_error();
        return is_damage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };

    // The first read is also where SQLite finds out whether the file is a database at all.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    std::string problem;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const char* row = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        std::string text = row ? row : "";
        if (text == "ok" || !problem.empty()) continue;
        // Messages come as "*** in database main ***\nPage 6 is never used"; keep one log line.
        for (char& c : text)
            if (c == '\n') c = ' ';
        problem = text;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return fail(rc);
    if (!problem.empty()) {
        why = "integrity check: " + problem;
        return OpenResult::Damaged;
    }

    // Rollback journal with synchronous=EXTRA: every write is one transaction that has reached
    // the disk when set_int returns. EXTRA over FULL because in DELETE mode the commit is the
    // journal's unlink, and only EXTRA syncs the folder after it, so a power cut right after a
    // write cannot bring the journal back and roll the write away. No WAL: the store stays one
    // file (no -wal/-shm beside it) that can be copied or moved aside whole. Writes are rare
    // (settings, progress), so the extra sync costs nothing that matters.
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=DELETE", -1, &mode, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(mode);
    std::string journal = rc == SQLITE_ROW && sqlite3_column_text(mode, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))
                              : "";
    sqlite3_finalize(mode);
    if (rc != SQLITE_ROW) return fail(rc);
    if (journal != "delete")
        Log::warning("the store " + file_.string() + " keeps journal mode " + journal);
    rc = sqlite3_exec(db_, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    // Only create the table when missing: a read-only file with the table is still readable.
    sqlite3_stmt* has = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE type='table' AND name='ints'",
                            -1, &has, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(has);
    sqlite3_finalize(has);
    if (rc == SQLITE_DONE) {
        rc = sqlite3_exec(db_,
                          "CREATE TABLE ints (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                          "WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    } else if (rc != SQLITE_ROW) {
        return fail(rc);
    }

    const char* get_sql = "SELECT value FROM ints WHERE key = ?1";
    const char* set_sql =
        "INSERT INTO ints (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
    const char* all_sql = "SELECT key, value FROM ints";
    for (auto [sql, stmt] : {std::pair{get_sql, &get_}, {set_sql, &set_}, {all_sql, &all_}}) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }

    if (sqlite3_db_readonly(db_, "main") == 1) {
        set_notice({"Progress cannot be saved this run: the saved game is read-only."});
        Log::warning("the store " + file_.string() + " is read-only; changes stay in memory this run");
    }
    sqlite3_busy_timeout(db_, 0);
    return OpenResult::Ok;
}

bool Store::move_aside(const std::string& why, std::size_t salvaged) {
    std::string base = file_.string() + ".corrupt-" + time_stamp();
    std::filesystem::path aside = base;
    int err = 0;
    for (int n = 2;; ++n) {
        if (!exists_at_all(aside)) {
            err = rename_no_replace(file_, aside);
            if (err != EEXIST) break;
        }
        aside = base + "-" + std::to_string(n);
    }
    if (err != 0) {
        set_notice({"The saved progress is damaged and progress cannot be saved this run."});
        Log::error("the store " + file_.string() + " is damaged (" + why +
                   ") and cannot be moved aside (" + std::strerror(err) +
                   "); settings and progress stay in memory this run");
        return false;
    }
    set_notice({"The saved progress was damaged. {} saved values were recovered; anything else starts over.",
                {std::to_string(salvaged)}});
    Log::error("the store " + file_.string() + " is damaged (" + why + "); recovered " + std::to_string(salvaged) +
               " values, moved the damaged file aside to " + aside.string());
    return true;
}

std::string Store::last_error() const {
    return db_ ? sqlite3_errmsg(db_) : "no database";
}

int Store::get_int(std::string_view key, int default_value) const {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
    if (!db_) return default_value;
    bind_key(get_, key);
    int rc = sqlite3_step(get_);
    int value = default_value;
    if (rc == SQLITE_ROW) {
        if (!int_value(get_, 0, value)) {
            value = default_value;
            Log::warning("the store holds no 32-bit integer for " + quoted(key) + "; using " +
                         std::to_string(default_value));
        }
    } else if (rc != SQLITE_DONE) {
        Log::error("cannot read " + quoted(key) + " from the store " + file_.string() + ": " +
                   last_error());
    }
    done_with(get_);
    return value;
}

bool Store::write_row(std::string_view key, int value, std::string& error) {
    if (write_fault_ && write_fault_(key)) {
        error = "write refused (fault injected)";
        return false;
    }
    bind_key(set_, key);
    sqlite3_bind_int(set_, 2, value);
    int rc = sqlite3_step(set_);
    if (rc != SQLITE_DONE) error = last_error();
    done_with(set_);
    return rc == SQLITE_DONE;
}

void Store::set_int(std::string_view key, int value) {
    ++write_count_;
    if (!db_) {
        unsaved_.insert_or_assign(std::string(key), value);
        if (throwaway_) return;
        // Memory mode was said once; each write tries the file again, quietly.
        if (!try_reopen()) {
            ++failed_writes_;
            return;
        }
        save_pending();
        return;
    }
    std::string error;
    // A busy file fails at once rather than block the frame; the value holds in memory and goes
    // to disk with the next write that succeeds.
    if (!write_row(key, value, error)) {
        Log::error("cannot save " + quoted(key) + " to the store " + file_.string() + ": " + error +
                   "; the new value holds until it can be saved");
        write_failed(key, value, error);
        return;
    }
    if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
    save_pending();
}

void Store::write_failed(std::string_view key, int value, const std::string& error) {
    unsaved_.insert_or_assign(std::string(key), value);
    last_failure_ = error;
    ++failed_writes_;
}

void Store::save_pending() {
    if (throwaway_ || unsaved_.empty()) return;
    if (!db_ && !try_reopen()) return;
    std::string error;
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        if (!write_row(it->first, it->second, error)) {
            last_failure_ = error;
            return;
        }
        it = unsaved_.erase(it);
    }
    last_failure_.clear();
}

bool Store::try_reopen() {
    if (!reopen_ || db_) return db_ != nullptr;
    std::error_code ec;
    std::string why;
    if (!make_folders(file_.parent_path(), ec)) return false;
    if (open_file(why) != OpenResult::Ok) {
        close();
        return false;
    }
    reopen_ = false;
    Log::info("the store " + file_.string() + " can be used again; saving what was kept in memory");
    return true;
}

PlayerMessage Store::saving_problem_message() const {
    if (throwaway_ || unsaved_.empty()) return {};
    if (last_failure_.empty()) return notice_message_.empty() ? PlayerMessage{"Progress cannot be saved."} : notice_message_;
    if (last_failure_ == notice_failure_) return notice_message_;  // still the trouble the run began with
    const std::string reason = last_failure_ + (last_failure_.ends_with('.') ? "" : ".");
    return {db_ || reopen_ ? retrying_text : because_text, {reason}};
}

void Store::set_notice(PlayerMessage message) {
    notice_ = message.text();
    notice_message_ = std::move(message);
}

std::vector<std::pair<std::string, int>> Store::all() const {
    std::map<std::string, int> values;
    if (db_) {
        int rc;
        while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
            int size = sqlite3_column_bytes(all_, 0);
            int value = 0;
            if (key && int_value(all_, 1, value)) values.insert_or_assign(std::string(key, size), value);
        }
        if (rc != SQLITE_DONE)
            Log::error("cannot list the store " + file_.string() + ": " + last_error());
        sqlite3_reset(all_);
    }
    for (const auto& [key, value] : unsaved_) values.insert_or_assign(key, value);
    return {values.begin(), values.end()};
}

void Store::close() {
    for (sqlite3_stmt** stmt : {&get_, &set_, &all_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

}  // namespace sky
