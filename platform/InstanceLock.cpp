#include "InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vindle {

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() {
    // The file stays: removed while another start has it open, two starts could each lock a
    // file of their own.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool InstanceLock::TryLock() {
    error_ = 0;
    if (fd_ >= 0) {
        return true;
    }
    // O_NOFOLLOW: a link planted at the lock's place is not followed.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        error_ = errno == EWOULDBLOCK ? 0 : errno;
        ::close(fd);
        return false;
    }
    // The holder's process id, for a person who looks; nothing reads it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const auto written = ::write(fd, pid.data(), pid.size());
    }
    fd_ = fd;
    return true;
}

}  // namespace vindle
