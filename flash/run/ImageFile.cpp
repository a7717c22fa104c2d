#include "ImageFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Exceptions.h"

namespace vindle {

void ImageFile::Close() {
    file_ = FileHandle();  // closes quietly: nothing was written
}

bool ImageFile::Open(const std::string& name) {
    Close();
    try {
        file_ = FileHandle::Open(name, FileMode::Read);
    } catch (const EInOutError&) {
        return false;  // the run's line names the failure by its code
    }
    return true;
}

std::uint64_t ImageFile::Size() const {
    struct stat st {};
    if (!file_.IsOpen() || fstat(file_.Descriptor(), &st) != 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(st.st_size);
}

long ImageFile::Read(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) const {
    std::size_t done = 0;
    while (file_.IsOpen() && done < count) {
        const ssize_t n = pread(file_.Descriptor(), buffer + done, count - done,
                                static_cast<off_t>(offset + done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return -1;
        }
    }
    return file_.IsOpen() ? static_cast<long>(done) : -1;
}

}  // namespace vindle
