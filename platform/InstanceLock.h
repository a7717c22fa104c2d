#pragma once
// A lock that one process holds for as long as it runs: an advisory lock (flock) on a file. The
// system lets it go when the process ends, however it ends, so it is never left stale; nothing
// is written to the disk and waited for. A holder of Qt's QLockFile on the same file keeps it
// too, since that lock takes the same advisory lock.

#include <string>

namespace vindle {

class InstanceLock {
public:
    explicit InstanceLock(std::string path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this now holds the lock; false when another holder has it (in this process or
    // another) or the file cannot be made.
    bool TryLock();
    bool Locked() const { return fd_ >= 0; }
    // Why the last TryLock failed: 0 when another holder has the lock, else the system's error
    // for a lock file that cannot be made or locked.
    int Error() const { return error_; }

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace vindle
