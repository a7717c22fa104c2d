/*
 * Reads and writes files through POSIX descriptors and accepts regular files only, judged by the
 * opened descriptor and not just by the path. The reader hands out bytes from a 64 KiB buffer that
 * Fill loads again when it runs dry. The writer keeps a fixed order of reserving space,
 * overwriting and cutting to length, so that a lack of space shows before old bytes are lost.
 */
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vindle {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr char kNotRegular[] = "not a regular file";

std::string SystemError(int error) {
    return std::strerror(error);
}

bool IsRegular(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

RegularFileReader::~RegularFileReader() {
    Close();
}

bool RegularFileReader::Open(const std::string& path) {
    Close();
    // O_NONBLOCK: opening a FIFO or a device must not wait; regular files ignore the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    if (!IsRegular(fd)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    buffer_.resize(kReadChunk);
    pos_ = end_ = 0;
    return true;
}

void RegularFileReader::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    pos_ = end_ = 0;
}

bool RegularFileReader::Fill() {
    if (fd_ < 0) {
        return false;
    }
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    // Closing here makes later calls of Next return -1 at once, because Fill finds no descriptor.
    if (got <= 0) {
        Close();  // the end, or an error that ends the file here
        return false;
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
}

int RegularFileReader::Next() {
    if (pos_ == end_ && !Fill()) {
        return -1;
    }
    return buffer_[pos_++];
}

std::optional<std::string> WriteRegularFile(const std::string& path, std::string_view content) {
    // A clear reason for what is there already, before any open could act on it.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return kNotRegular;
    }
    // O_EXCL makes the first open fail when the name is taken, so this stays true only for a file
    // made here, and only such a file is unlinked on failure.
    bool created = true;
    int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        // Opened without O_TRUNC, since the old content has to survive until the space is
        // reserved.
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    }
    if (fd < 0) {
        return SystemError(errno);
    }
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        ::close(fd);
        if (created) {
            ::unlink(path.c_str());
        }
        return reason;
    };
    if (!IsRegular(fd)) {
        return fail(kNotRegular);  // replaced between the look and the open
    }
    const auto size = static_cast<off_t>(content.size());
    // posix_fallocate rejects a length of 0, and it returns its error instead of setting errno.
    if (size > 0) {
        const int reserved = ::posix_fallocate(fd, 0, size);
        // Filesystems without reservation still get the write; a full one keeps the old file.
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
            return fail(SystemError(reserved));
        }
    }
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t put =
            ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return fail(SystemError(put < 0 ? errno : EIO));
        }
        done += static_cast<std::size_t>(put);
    }
    // Drops the tail of a longer old file: 10 bytes written over 50 leave 40 old ones until this
    // call.
    if (::ftruncate(fd, size) != 0) {
        return fail(SystemError(errno));
    }
    // A write error may surface only at close. The lambda above is not used here, as it would
    // close the descriptor a second time.
    if (::close(fd) != 0) {
        const int error = errno;
        if (created) {
            ::unlink(path.c_str());
        }
        return SystemError(error);
    }
    return std::nullopt;
}

}  // namespace vindle
