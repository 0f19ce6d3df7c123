#pragma once
// The banner cache folder (the persistent data folder's files/) as the cross-promotion manager
// keeps it: it writes only cache names (name_TIMESTAMP.ext), keeps a record of every file it
// wrote, and removes only files that are both, so nothing a player put in the folder is touched.
// It never follows a link: a cache folder that is a link is not used at all, and a link or any
// other non-file under a cache name is left alone. The folder is kept within a size.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace sky::ads {

class XprCache {
public:
    // The record of written files, inside the folder; no cache name can take this name.
    static constexpr const char* record_name = ".xpr-cache-record";
    static constexpr std::uintmax_t default_limit_bytes = 48u << 20;

    explicit XprCache(std::filesystem::path folder, std::uintmax_t limit_bytes = default_limit_bytes);

    // The folder is there and is a real folder, not a link.
    bool usable() const;
    const std::filesystem::path& folder() const { return folder_; }
    // A regular file (not a link) under this cache name that the manager wrote.
    bool holds(const std::string& name);
    // Nothing is there under this name, or a file the manager wrote: a file of anyone else's
    // is never replaced.
    bool may_write(const std::string& name);

    // Writes the file, records it and keeps the folder within its size (the oldest files the
    // manager wrote go first, never the one just written).
    bool write(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& why);
    // The cache date of a file that was used: now.
    bool touch(const std::string& name, std::string& why);
    // A file that cannot be read goes (only a recorded cache file).
    void remove(const std::string& name);
    // Removes the recorded cache files last written at or before now - max_age.
    void clean(std::filesystem::file_time_type now, std::chrono::seconds max_age);

    // What the record holds (tests).
    const std::set<std::string>& recorded();

    // name_TIMESTAMP or name_TIMESTAMP.ext, a plain name that stays in the folder.
    static bool is_cache_name(const std::string& name);

private:
    void load();
    void save();
    void keep_within_limit(const std::string& keep);
    bool ours(const std::string& name) const;

    std::filesystem::path folder_;
    std::uintmax_t limit_;
    bool loaded_ = false;
    std::set<std::string> record_;
};

}  // namespace sky::ads
