#include "engine/services/file_bytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sky {
namespace {

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// A new file beside file, under a name of mkstemp's, private until it is renamed: -1 with why.
int make_temporary_beside(const std::filesystem::path& file, std::string& tmp, std::string& why) {
    tmp = file.string() + ".part-XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) why = std::strerror(errno);
    return fd;
}

}  // namespace

bool write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writable_as_regular_file(const std::filesystem::path& file, std::string& why) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // ENOENT also covers a missing parent folder, which passes here and fails later at
        // mkstemp.
        if (errno == ENOENT) return true;
        why = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) why = "is a folder";
    else if (!S_ISREG(st.st_mode)) why = "is not a regular file";
    return S_ISREG(st.st_mode);
}

bool write_regular_file(const std::filesystem::path& file, std::string_view bytes, std::string& why) {
    if (!writable_as_regular_file(file, why)) return false;
    std::string tmp;
    Fd f{make_temporary_beside(file, tmp, why)};
    if (f.fd < 0) return false;
    errno = 0;
    bool ok = ::fchmod(f.fd, 0644) == 0 && write_all(f.fd, bytes);
    if (!ok) why = std::strerror(errno ? errno : EIO);
    int fd = f.fd;
    f.fd = -1;
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    // Checked again just before the rename, which would replace whatever is there by then.
    if (ok && !writable_as_regular_file(file, why)) ok = false;
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

int create_regular_file(const std::filesystem::path& file, std::string& why) {
    if (!writable_as_regular_file(file, why)) return -1;
    std::string tmp;
    int fd = make_temporary_beside(file, tmp, why);
    if (fd < 0) return -1;
    // Checked again just before the rename, as write_regular_file does.
    if (::fchmod(fd, 0644) != 0 || !writable_as_regular_file(file, why) || ::rename(tmp.c_str(), file.c_str()) != 0) {
        if (why.empty()) why = std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return -1;
    }
    return fd;
}

int open_regular_file_for_append(const std::filesystem::path& file, std::string& why) {
    // No link followed, and no wait on a pipe with no reader (refused below, as any pipe is).
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = errno == ELOOP ? "is a link" : errno == EISDIR ? "is a folder" : errno == ENXIO ? "is not a regular file" : std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) why = "is not a regular file";
    else if (st.st_nlink > 1) why = "has other names (hard links)";
    else if (::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND) != 0) why = std::strerror(errno);
    else return fd;
    ::close(fd);
    return -1;
}

std::string byte_size_text(std::uintmax_t bytes) {
    // Only exact multiples are shortened, so nothing is rounded: 1572864 gives "1536 KiB" and 1500
    // gives "1500 bytes".
    if (bytes >= (std::uintmax_t{1} << 20) && bytes % (std::uintmax_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// An open descriptor on a regular file, or -1 with why.
static int open_regular(const std::filesystem::path& file, struct stat& st, std::string& why) {
    // Non-blocking, so that opening a pipe with no writer does not hang; it is refused below.
    int fd = ::open(file.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = errno == EISDIR ? "is a folder" : std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) why = std::strerror(errno);
    else if (S_ISDIR(st.st_mode)) why = "is a folder";
    else if (!S_ISREG(st.st_mode)) why = "is not a regular file";
    else return fd;
    ::close(fd);
    return -1;
}

bool readable_regular_file(const std::filesystem::path& file, std::string& why) {
    struct stat st {};
    Fd f{open_regular(file, st, why)};
    return f.fd >= 0;
}

bool read_regular_file(const std::filesystem::path& file, std::uintmax_t max_bytes, std::string& out, std::string& why) {
    out.clear();
    struct stat st {};
    Fd f{open_regular(file, st, why)};
    if (f.fd < 0) return false;
    auto too_big = [&] {
        why = "is larger than " + byte_size_text(max_bytes);
        return false;
    };
    // An early refusal only: st_size can be out of date, or zero for files under /proc, so the
    // loop counts the bytes itself.
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) return too_big();
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            // Drops what was read so far, so a false return never comes with part of a file.
            out.clear();
            return false;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + static_cast<std::size_t>(n) > max_bytes) {
            out.clear();
            return too_big();
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace sky
