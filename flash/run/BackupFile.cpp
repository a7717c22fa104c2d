#include "BackupFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vindle {

namespace {

// A name that is missing or names a regular file may be written.
bool WritableName(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(st.st_mode);
}

}  // namespace

BackupFile::~BackupFile() {
    Close();
}

void BackupFile::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

bool BackupFile::Open(const std::string& name) {
    Close();
    name_ = name;
    const std::string part = PartName(name);
    if (name.empty() || !WritableName(name) || !WritableName(part)) {
        return false;
    }
    // O_NONBLOCK: a FIFO that appeared meanwhile must not hold the run; fstat refuses it.
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool BackupFile::Write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return done == bytes.size();
}

bool BackupFile::Commit() {
    if (fd_ < 0) {
        return false;
    }
    const bool synced = fsync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    return synced && closed && std::rename(PartName(name_).c_str(), name_.c_str()) == 0;
}

}  // namespace vindle
