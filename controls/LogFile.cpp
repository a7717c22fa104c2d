#include "LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Exceptions.h"

namespace vindle {

namespace {

constexpr std::size_t kBufferSize = 4096;

// Some failures leave errno at 0 (a zero-length write); they still must not look like success.
int ErrnoOr(int fallback) {
    return errno != 0 ? errno : fallback;
}

}  // namespace

LogFile::~LogFile() {
    if (!IsOpen()) {
        return;
    }
    try {
        Close();
    } catch (const EInOutError&) {
        // Nothing can report it from a destructor.
    }
}

void LogFile::Open(const std::string& fileName, bool append) {
    if (IsOpen()) {
        Close();
    }
    struct stat info {};
    const bool exists = ::stat(fileName.c_str(), &info) == 0;
    const int flags = O_WRONLY | O_CLOEXEC | (append && exists ? O_APPEND : O_CREAT | O_TRUNC);
    int fd;
    do {
        errno = 0;
        fd = ::open(fileName.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw MakeInOutError(fileName, ErrnoOr(EIO));
    }
    fd_ = fd;
    fileName_ = fileName;
    buffer_.clear();
    buffer_.reserve(kBufferSize);
}

void LogFile::WriteLine(std::string_view line) {
    if (!IsOpen()) {
        Fail(EBADF);
    }
    buffer_.insert(buffer_.end(), line.begin(), line.end());
    buffer_.push_back('\r');
    buffer_.push_back('\n');
    if (buffer_.size() >= kBufferSize) {
        WriteOut();
    }
}

void LogFile::WriteLines(const std::vector<std::string_view>& lines) {
    if (!IsOpen()) {
        Fail(EBADF);
    }
    std::size_t size = buffer_.size();
    for (const std::string_view line : lines) {
        size += line.size() + 2;
    }
    buffer_.reserve(size);
    for (const std::string_view line : lines) {
        buffer_.insert(buffer_.end(), line.begin(), line.end());
        buffer_.push_back('\r');
        buffer_.push_back('\n');
    }
    if (buffer_.size() >= kBufferSize) {
        WriteOut();
    }
}

void LogFile::Close() {
    if (!IsOpen()) {
        return;
    }
    int failure = 0;
    try {
        WriteOut();
    } catch (const EInOutError& e) {
        failure = e.ErrorCode();
    }
    errno = 0;
    if (::close(fd_) != 0 && failure == 0 && errno != EINTR) {
        failure = ErrnoOr(EIO);
    }
    fd_ = -1;
    buffer_.clear();
    if (failure != 0) {
        Fail(failure);
    }
}

void LogFile::WriteOut() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        errno = 0;
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Keep what was not written, so that a later attempt can still deliver it.
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(done));
            Fail(ErrnoOr(EIO));
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void LogFile::Fail(int errorCode) const {
    throw MakeInOutError(fileName_, errorCode);
}

}  // namespace vindle
