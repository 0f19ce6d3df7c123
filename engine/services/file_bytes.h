#pragma once
// Files in and out, safely whatever was planted at the name. Reading: only regular files are
// read: a folder, a device such as /dev/zero or a pipe is refused, since reading one may never
// end or may fill memory; so is a file past the size its caller allows. No open ever waits (a
// pipe with nobody at the other end is refused at once). Writing never goes through a link.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace sky {

// True with the bytes in out; false with why ("is a folder", "is not a regular file",
// "is larger than 64 MiB", or the system's reason).
bool read_regular_file(const std::filesystem::path& file, std::uintmax_t max_bytes, std::string& out, std::string& why);

// The check alone: false with why when file cannot be opened or is not a regular file.
bool readable_regular_file(const std::filesystem::path& file, std::string& why);

// Writes bytes as the whole of file, which a reader sees either as it was or complete: the bytes
// go to a new file beside it that is then renamed over it. Only a regular file is replaced: a path
// that exists as a folder, a device or a pipe is refused (a run as root must never turn /dev/full
// into a file). On failure nothing is left behind.
// The new file's temporary name comes from mkstemp, so nothing planted beside it is written to.
bool write_regular_file(const std::filesystem::path& file, std::string_view bytes, std::string& why);
// The check alone, for refusing a command line before the run: false with why when file exists
// and is not a regular file (or a link to one).
bool writable_as_regular_file(const std::filesystem::path& file, std::string& why);

// A descriptor for writing file from its start, for files written as they go (a replay): a new
// file made as write_regular_file makes one and renamed over file at once, so a link there is
// replaced rather than written through; a folder, device or pipe there is refused. -1 with why.
int create_regular_file(const std::filesystem::path& file, std::string& why);
// A descriptor for appending to file (a log), which is made (0600) when missing. A link, a
// folder, a device, a pipe or a file with other names (a hard link) is refused. -1 with why.
int open_regular_file_for_append(const std::filesystem::path& file, std::string& why);
// Every byte to fd, or false (with errno set) on a full disk, a size limit or another error.
bool write_all(int fd, std::string_view bytes);

// Describes a byte count for messages: "64 MiB", "512 KiB", "100 bytes".
std::string byte_size_text(std::uintmax_t bytes);

}  // namespace sky
