/*
 * Turns file addresses into local paths and back, and reads a file into memory under a size limit.
 * Parsing is purely textual and never touches the disk, so a path that comes back may name
 * nothing; read_bounded_file finds that out when it opens the file. On failure its output buffer
 * is left empty and the reason is in why.
 */
#include "engine/web/file_url.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sky {
namespace {

// Only s is lowered, so prefix must already be in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool is_file_url(std::string_view url) { return starts_with_nocase(url, "file://"); }

std::optional<std::filesystem::path> file_url_path(std::string_view url) {
    if (!is_file_url(url)) return std::nullopt;
    std::string_view rest = url.substr(7);
    rest = rest.substr(0, rest.find('?'));  // a query (an image version) is not part of the path
    if (rest.empty() || rest[0] != '/') return std::nullopt;  // a host name: not a local file
    // Only the leading run of slashes is collapsed: "///tmp//a.png" becomes "/tmp//a.png". With
    // nothing but slashes the path is the root.
    std::size_t first = rest.find_first_not_of('/');
    if (first == std::string_view::npos) return std::filesystem::path("/");
    return std::filesystem::path("/" + std::string(rest.substr(first)));
}

std::string file_url_of(const std::filesystem::path& path) { return "file://" + path.string(); }

bool read_bounded_file(const std::filesystem::path& path, std::size_t max_bytes, std::vector<std::uint8_t>& out,
                       std::string& why) {
    out.clear();
    // Non-blocking, so that a pipe or a device named by the path cannot stall the frame; the
    // type check below turns those away.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // The check is made on the open descriptor, not the path, so it describes the very file that
    // is read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = path.string() + " is not a regular file";
        return false;
    }
    // Checked before the buffer is sized, so an oversized file costs no allocation. A file of
    // exactly max_bytes is accepted.
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        why = "the file is larger than " + std::to_string(max_bytes) + " bytes";
        return false;
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // A read may return fewer bytes than asked, so it repeats until the size taken above is
    // filled. An interrupted read is retried; end of file or an error stops the loop. An empty
    // file skips it and succeeds.
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The file shrank or a read failed, so the partial content is dropped.
    if (got != out.size()) {
        out.clear();
        why = "cannot read " + path.string();
        return false;
    }
    return true;
}

}  // namespace sky
