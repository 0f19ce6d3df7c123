/*
 * Takes a non-blocking flock on a file in the data folder and keeps its descriptor open for as
 * long as the lock is wanted. Early returns leave result_ at Unavailable with the reason in why_.
 */
#include "engine/services/instance_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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
    // Close-on-exec, or a program started by the game would inherit the descriptor and could keep
    // the lock after the game ends.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        why_ = "cannot open " + file.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        result_ = Result::Held;
        return;
    }
    // Saved first, since close may overwrite errno.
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
