/*
 * Opens a regular file read-only and reads it by offset with pread, so no file position is kept
 * between calls. A negative descriptor means closed; Size then gives 0 and Read gives -1.
 */
#include "ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vindle {

ImageFile::~ImageFile() {
    Close();
}

void ImageFile::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

bool ImageFile::Open(const std::string& name) {
    Close();
    // O_NONBLOCK lets a FIFO without a writer open at once, so the fstat check below can refuse
    // it.
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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

std::uint64_t ImageFile::Size() const {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(st.st_size);
}

long ImageFile::Read(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) const {
    std::size_t done = 0;
    while (fd_ >= 0 && done < count) {
        // pread may deliver less than asked, so the loop goes on behind the bytes already taken
        // and repeats a call that a signal interrupted.
        const ssize_t n =
            pread(fd_, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return -1;
        }
    }
    return fd_ >= 0 ? static_cast<long>(done) : -1;
}

}  // namespace vindle
