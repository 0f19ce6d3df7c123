#pragma once
// One copy of the game per data folder. The lock is an advisory lock on a file beside the store
// (root/skyhaul.lock), held for as long as this object lives; the system drops it when the
// process ends in any way, so a crashed game never leaves the folder locked.
#include <filesystem>
#include <string>

namespace sky {

class InstanceLock {
public:
    enum class Result { Held, HeldElsewhere, Unavailable };

    // Takes the lock for root. HeldElsewhere: another running copy has it. Unavailable: the lock
    // file cannot be made (read-only folder); the game then runs, since it cannot tell.
    explicit InstanceLock(const std::filesystem::path& root);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Result result() const { return result_; }
    const std::string& why() const { return why_; }

    static std::filesystem::path file_for(const std::filesystem::path& root) { return root / "skyhaul.lock"; }

private:
    int fd_ = -1;
    Result result_ = Result::Unavailable;
    std::string why_;
};

}  // namespace sky
