#include "BackupFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace vindle {

namespace {

// How many taken temporary names are stepped over before the backup gives up.
constexpr int kTemporaryTries = 100;

// 0 when `path` is missing, a regular file or a link (which the backup replaces), else the
// error that refuses it.
int NameRefusal(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
        return 0;
    }
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

// The longest file name the folder takes.
std::size_t NameMax(const std::string& folder) {
    const long max = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? static_cast<std::size_t>(max) : NAME_MAX;
}

// The `attempt`th temporary name for `name`: "<name>.part", then "<name>.1.part", ... in the
// same folder, the name cut (between two UTF-8 characters) so the whole fits `nameMax`.
std::string TemporaryNameFor(const std::string& folder, const std::string& base, int attempt,
                             std::size_t nameMax) {
    const std::string suffix =
        attempt == 0 ? std::string(".part") : "." + std::to_string(attempt) + ".part";
    std::size_t keep = base.size();
    if (keep + suffix.size() > nameMax) {
        keep = nameMax > suffix.size() ? nameMax - suffix.size() : 0;
        while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) {
            --keep;
        }
    }
    return folder + base.substr(0, keep) + suffix;
}

}  // namespace

BackupFile::~BackupFile() {
    Discard();
}

bool BackupFile::Failed(int error) {
    error_ = std::strerror(error != 0 ? error : EIO);
    return false;
}

void BackupFile::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

void BackupFile::Discard() {
    Close();
    if (created_) {
        unlink(temporary_.c_str());
        created_ = false;
    }
}

void BackupFile::Keep() {
    Close();
    created_ = false;
}

bool BackupFile::Open(const std::string& name) {
    Discard();
    name_ = name;
    written_ = 0;
    error_.clear();
    const std::size_t slash = name.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string base = name.substr(folder.size());
    if (base.empty()) {
        return Failed(name.empty() ? ENOENT : EISDIR);
    }
    if (const int refused = NameRefusal(name); refused == EINVAL) {
        error_ = "not a regular file";
        return false;
    } else if (refused != 0) {
        return Failed(refused);
    }
    const std::size_t nameMax = NameMax(folder);
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        const std::string candidate = TemporaryNameFor(folder, base, attempt, nameMax);
        // O_EXCL: only a file this call creates, never one that stands there, and (with
        // O_NOFOLLOW) never through a link. O_NONBLOCK: nothing here may hold the run.
        const int fd =
            open(candidate.c_str(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            created_ = true;
            temporary_ = candidate;
            return true;
        }
        if (errno != EEXIST) {
            return Failed(errno);
        }
    }
    return Failed(EEXIST);
}

bool BackupFile::Write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            written_ += static_cast<std::uint64_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that takes nothing without an error is a full disk all the same.
            return Failed(n < 0 ? errno : ENOSPC);
        }
    }
    return done == bytes.size() || Failed(EBADF);
}

bool BackupFile::Commit() {
    if (fd_ < 0) {
        return Failed(EBADF);
    }
    if (fsync(fd_) != 0) {
        return Failed(errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        return Failed(errno);
    }
    // rename replaces the directory entry itself, whatever a link standing there points to.
    if (std::rename(temporary_.c_str(), name_.c_str()) != 0) {
        return Failed(errno);
    }
    created_ = false;
    return true;
}

}  // namespace vindle
