#include "engine/services/instance_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/services/folders.h"

namespace sky {

InstanceLock::InstanceLock(const std::filesystem::path& root) {
    std::error_code ec;
    if (!make_folders(root, ec)) {
        why_ = "cannot create " + root.string() + ": " + ec.message();
        return;
    }
    std::filesystem::path file = file_for(root);
    // Never through a link, never waiting on a pipe: only a regular file of its own is locked.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd_ < 0) {
        why_ = "cannot open " + file.string() + ": " + (errno == ELOOP ? std::string("it is a link") : std::strerror(errno));
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        why_ = "cannot lock " + file.string() + ": it is not a regular file";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        result_ = Result::Held;
        return;
    }
    int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) {
        result_ = Result::HeldElsewhere;
        why_ = "Skyhaul is already running with the data folder " + root.string();
    } else {
        why_ = "cannot lock " + file.string() + ": " + std::strerror(err);
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace sky
