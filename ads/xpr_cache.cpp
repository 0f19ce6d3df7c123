/*
 * Stores image files in one folder and keeps a record file naming those it wrote. Only recorded
 * names may be overwritten, touched or deleted, so other files in the folder are left alone. The
 * record is loaded on first use and saved after changes. File types are checked with
 * symlink_status, which does not follow a link, so a link never passes for a cache file or for the
 * folder.
 */
#include "ads/xpr_cache.h"

#include <algorithm>

#include "ads/xpr_addresses.h"
#include "ads/xpr_budget.h"
#include "engine/core/log.h"
#include "engine/core/printable.h"
#include "engine/services/file_bytes.h"

namespace sky::ads {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t max_record_bytes = 256u << 10;

// One leading minus is accepted because timestamps are signed: "-5" passes, while "-" and "" do
// not.
bool is_digits(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

XprCache::XprCache(fs::path folder, std::uintmax_t limit_bytes) : folder_(std::move(folder)), limit_(limit_bytes) {}

// Accepts the names a base name, an underscore and a timestamp make. "car_12.png" has the stem
// "car_12" and the digits "12", so it passes; "car.png" has no underscore and fails. The extension
// is optional.
bool XprCache::is_cache_name(const std::string& name) {
    if (name.empty() || name.size() > max_cache_name || name.front() == '.' || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    std::string_view stem = name;
    stem = stem.substr(0, stem.find_last_of('.'));
    std::size_t underscore = stem.find_last_of('_');
    return underscore != std::string_view::npos && is_digits(stem.substr(underscore + 1));
}

bool XprCache::usable() const {
    std::error_code ec;
    return !folder_.empty() && fs::is_directory(fs::symlink_status(folder_, ec));
}

bool XprCache::holds(const std::string& name) {
    load();
    std::error_code ec;
    return ours(name) && usable() && fs::is_regular_file(fs::symlink_status(folder_ / name, ec));
}

// A free name may be written, and so may a regular file already on the record. A file of the same
// name that is not recorded is kept as it is.
bool XprCache::may_write(const std::string& name) {
    if (!is_cache_name(name) || !usable()) return false;
    load();
    std::error_code ec;
    fs::file_status st = fs::symlink_status(folder_ / name, ec);
    return st.type() == fs::file_type::not_found || (ours(name) && fs::is_regular_file(st));
}

// Looks only at the record in memory, so callers run load() first.
bool XprCache::ours(const std::string& name) const { return is_cache_name(name) && record_.count(name) != 0; }

void XprCache::load() {
    if (loaded_) return;
    // Set before reading, so a missing or unreadable record counts as empty and is not tried
    // again.
    loaded_ = true;
    record_.clear();
    std::string text, why;
    std::error_code ec;
    const fs::path file = folder_ / record_name;
    if (!usable() || !fs::is_regular_file(fs::symlink_status(file, ec))) return;
    if (!read_regular_file(file, max_record_bytes, text, why)) return;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::string name = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (is_cache_name(name)) record_.insert(std::move(name));  // anything else is no file of ours
        if (end == std::string::npos) break;
        at = end + 1;
    }
}

void XprCache::save() {
    std::string text;
    for (const std::string& name : record_) text += name + "\n";
    std::string why;
    if (!write_regular_file(folder_ / record_name, text, why))
        Log::warning("XPR: cannot keep the banner cache's record in " + printable(folder_.string()) + ": " + why);
}

const std::set<std::string>& XprCache::recorded() {
    load();
    return record_;
}

bool XprCache::write(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& why) {
    if (!may_write(name)) {
        why = "no cache file for this image";
        return false;
    }
    // Recorded first: a write cut short by a crash still leaves a file the clean-up may take.
    if (record_.insert(name).second) save();
    if (!write_regular_file(folder_ / name, std::string(bytes.begin(), bytes.end()), why)) return false;
    keep_within_limit(name);
    return true;
}

// The new write time makes the file the youngest for keep_within_limit() and restarts its age for
// clean().
bool XprCache::touch(const std::string& name, std::string& why) {
    if (!holds(name)) {
        why = "not a cache file";
        return false;
    }
    std::error_code ec;
    fs::last_write_time(folder_ / name, fs::file_time_type::clock::now(), ec);
    if (ec) why = ec.message();
    return !ec;
}

void XprCache::remove(const std::string& name) {
    load();
    if (!ours(name) || !usable()) return;
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(folder_ / name, ec))) fs::remove(folder_ / name, ec);
    record_.erase(name);
    save();
}

// A file goes once its age reaches max_age: with 3600 seconds, one written at 10:00 goes at 11:00
// exactly. The record is saved once, after the loop.
void XprCache::clean(fs::file_time_type now, std::chrono::seconds max_age) {
    if (!usable()) return;
    load();
    bool changed = false;
    for (auto it = record_.begin(); it != record_.end();) {
        std::error_code ec;
        const fs::path file = folder_ / *it;
        fs::file_status st = fs::symlink_status(file, ec);
        if (!fs::is_regular_file(st)) {
            // Gone, or something that is not our file now (a link, a folder): off the record,
            // left alone.
            it = record_.erase(it);
            changed = true;
            continue;
        }
        auto written = fs::last_write_time(file, ec);
        if (!ec && written + max_age <= now) {
            fs::remove(file, ec);
            it = record_.erase(it);
            changed = true;
            continue;
        }
        ++it;
    }
    if (changed) save();
}

// The file named keep counts towards the total but is never a candidate, so the total can stay
// over the limit if it alone is too big. With a limit of 100, a kept file of 60 and others of 30
// (older) and 40, the total is 130; removing the 30 brings it to 100 and the 40 stays.
void XprCache::keep_within_limit(const std::string& keep) {
    struct Entry {
        std::string name;
        fs::file_time_type last;
        std::uintmax_t bytes;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    for (const std::string& name : record_) {
        std::error_code ec;
        const fs::path file = folder_ / name;
        if (!fs::is_regular_file(fs::symlink_status(file, ec))) continue;
        Entry e{name, fs::last_write_time(file, ec), fs::file_size(file, ec)};
        if (ec) continue;
        total += e.bytes;
        if (name != keep) entries.push_back(std::move(e));
    }
    if (total <= limit_) return;
    evict_oldest(std::move(entries), total, limit_, [&](const Entry& e) {
        std::error_code ec;
        fs::remove(folder_ / e.name, ec);
        record_.erase(e.name);
    });
    save();
}

}  // namespace sky::ads
