#pragma once
// Whole files in and out. Reading: a file the game was given as content, a script or a scene. Only regular files
// are read: a folder, a device such as /dev/zero or a pipe is refused, since reading one may
// never end or may fill memory; so is a file past the size its caller allows.
#include <cstdint>
#include <filesystem>
#include <string>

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
bool write_regular_file(const std::filesystem::path& file, const std::string& bytes, std::string& why);
// The check alone, for refusing a command line before the run: false with why when file exists
// and is not a regular file (or a link to one).
bool writable_as_regular_file(const std::filesystem::path& file, std::string& why);

// Describes a byte count for messages: "64 MiB", "512 KiB", "100 bytes".
std::string byte_size_text(std::uintmax_t bytes);

}  // namespace sky
