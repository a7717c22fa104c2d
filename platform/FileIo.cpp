/*
 * Opens, reads, writes and replaces files on raw POSIX descriptors, turning failures into
 * EInOutError. FileHandle owns one descriptor, with -1 for none, and errno is cleared before a
 * call whose failure is reported, so that ErrnoOr can tell a given cause from a missing one. Open
 * and ReplaceFileContent both ask Refusal about the kind of file they got. ReadFileBytes works
 * through a FileHandle, while ReplaceFileContent handles its descriptor itself and also removes a
 * file it created when a later step fails.
 */
#include "FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "Exceptions.h"

namespace vindle {

namespace {

int ErrnoOr(int fallback) {
    return errno != 0 ? errno : fallback;
}

int Flags(FileMode mode) {
    switch (mode) {
        case FileMode::Read:
            return O_RDONLY;
        case FileMode::Truncate:
            return O_WRONLY | O_CREAT | O_TRUNC;
        case FileMode::Append:
            return O_WRONLY | O_CREAT | O_APPEND;
    }
    return O_RDONLY;
}

// 0 when a file of this kind may be opened in `mode`, else the error code that refuses it.
int Refusal(const struct stat& info, FileMode mode) {
    if (S_ISREG(info.st_mode)) {
        return 0;
    }
    if (S_ISDIR(info.st_mode)) {
        return EISDIR;
    }
    if (S_ISCHR(info.st_mode) && mode != FileMode::Read) {
        return 0;
    }
    return EINVAL;
}

// Repeats a call that a signal interrupted; the result, with errno left by the last try.
template <class Call>
auto Retried(Call call) {
    for (;;) {
        errno = 0;
        const auto result = call();
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

}  // namespace

FileHandle::~FileHandle() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // The file held so far is closed without a report; call Close() first where a late write
        // error matters.
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        name_ = std::move(other.name_);
    }
    return *this;
}

FileHandle FileHandle::Open(const std::string& name, FileMode mode) {
    int fd;
    do {
        errno = 0;
        fd = ::open(name.c_str(), Flags(mode) | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw MakeInOutError(name, ErrnoOr(EIO));
    }
    // Owned from here on, so the throw inside Fail closes the descriptor on the way out.
    FileHandle file(fd, name);
    struct stat info {};
    errno = 0;
    if (::fstat(fd, &info) != 0) {
        file.Fail(ErrnoOr(EIO));
    }
    if (const int refused = Refusal(info, mode)) {
        file.Fail(refused);
    }
    // Regular files never block; the flag only guarded the open itself.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

std::size_t FileHandle::WriteSome(const void* bytes, std::size_t count) {
    for (;;) {
        errno = 0;
        const ssize_t n = ::write(fd_, bytes, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes counts as a failure too, reported as EIO when errno is still 0, so
        // the count asked for must be at least 1.
        if (n <= 0) {
            Fail(ErrnoOr(EIO));
        }
        return static_cast<std::size_t>(n);
    }
}

std::size_t FileHandle::ReadSome(void* bytes, std::size_t count) {
    for (;;) {
        errno = 0;
        const ssize_t n = ::read(fd_, bytes, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            Fail(ErrnoOr(EIO));
        }
        return static_cast<std::size_t>(n);
    }
}

void FileHandle::Close() {
    if (fd_ < 0) {
        return;
    }
    errno = 0;
    // fd_ is cleared before the result is looked at, so the destructor cannot close the same
    // number again, which by then may belong to another file. An interrupted close is not repeated
    // for the same reason.
    const int result = ::close(std::exchange(fd_, -1));
    if (result != 0 && errno != EINTR) {
        Fail(ErrnoOr(EIO));
    }
}

int FileHandle::Release() {
    return std::exchange(fd_, -1);
}

void FileHandle::Fail(int errorCode) const {
    throw MakeInOutError(name_, errorCode);
}

std::string ReadFileBytes(const std::string& name, std::size_t maxBytes) {
    FileHandle file = FileHandle::Open(name, FileMode::Read);
    std::string content;
    char chunk[65536];
    for (;;) {
        const std::size_t n = file.ReadSome(chunk, sizeof chunk);
        if (n == 0) {
            break;
        }
        // Subtracting avoids an overflowing sum, and content never exceeds maxBytes, so the
        // difference cannot wrap. With maxBytes 100000 and one full chunk of 65536 read, 34464
        // more bytes are accepted.
        if (n > maxBytes - content.size()) {
            throw MakeInOutError(name, EFBIG);
        }
        content.append(chunk, n);
    }
    file.Close();
    return content;
}

void ReplaceFileContent(const std::string& name, std::string_view content) {
    // What is there already is refused before an open could act on it: a FIFO without a
    // reader, a terminal, a device.
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) {
        // FileMode::Read is the stricter choice: it refuses character devices as well, which a
        // writing mode would let through.
        if (const int refused = Refusal(info, FileMode::Read)) {
            throw MakeInOutError(name, refused);
        }
    }
    constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    bool created = true;
    // O_EXCL makes this succeed only if the file is new, which is how `created` is known. Neither
    // open uses O_TRUNC, so the old content is still there while the space is being reserved.
    int fd = Retried([&] { return ::open(name.c_str(), kFlags | O_CREAT | O_EXCL, 0666); });
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = Retried([&] { return ::open(name.c_str(), kFlags); });
    }
    if (fd < 0) {
        throw MakeInOutError(name, ErrnoOr(EIO));
    }
    const auto fail = [&](int errorCode) {
        ::close(fd);
        if (created) {
            ::unlink(name.c_str());
        }
        throw MakeInOutError(name, errorCode);
    };
    errno = 0;
    if (::fstat(fd, &info) != 0) {
        fail(ErrnoOr(EIO));
    }
    if (const int refused = Refusal(info, FileMode::Read)) {
        fail(refused);  // replaced between the look and the open
    }
    const auto size = static_cast<off_t>(content.size());
    if (size > 0) {
        // Returns the error number instead of setting errno, so it does not fit Retried. A length
        // of 0 would give EINVAL, hence the test above.
        const int reserved = ::posix_fallocate(fd, 0, size);
        // A file system that cannot reserve still gets the write; a full one keeps the old file.
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
            fail(reserved);
        }
    }
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t put = Retried([&] {
            return ::pwrite(fd, content.data() + done, content.size() - done,
                            static_cast<off_t>(done));
        });
        if (put <= 0) {
            fail(put < 0 ? ErrnoOr(EIO) : EIO);
        }
        done += static_cast<std::size_t>(put);
    }
    // Cuts off what is left of a longer old file: 4 bytes written over an old 10 leave 6 stale
    // ones until here.
    if (Retried([&] { return ::ftruncate(fd, size); }) != 0) {
        fail(ErrnoOr(EIO));
    }
    errno = 0;
    if (::close(std::exchange(fd, -1)) != 0 && errno != EINTR) {
        // Read before unlink, which could change errno. The descriptor is already given up here,
        // so fail(), which closes it, is not used.
        const int error = ErrnoOr(EIO);
        if (created) {
            ::unlink(name.c_str());
        }
        throw MakeInOutError(name, error);
    }
}

}  // namespace vindle
