/*
 * Extracts one record's field from a key file, either out of bytes in memory or by reading just
 * that range from disk. Both ways take the position from FieldOffset and report a record that is
 * not wholly there as ReadFailed.
 */
#include "KeyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "SecretWipe.h"

namespace vindle {

namespace {

// The field's first byte in the file; none for a record below 1.
std::optional<std::uint64_t> FieldOffset(int record) {
    if (record < 1) {
        return std::nullopt;
    }
    // Record 1 has its field at byte 13, record 3 at 2 * 204 + 13 = 421.
    return static_cast<std::uint64_t>(record - 1) * KeyRecordSize + KeyRecordFieldOffset;
}

KeyRecordRead Failed(KeyPageError error) {
    return {error, std::nullopt};
}

// Closes the descriptor on each return path of ReadKeyRecord. Copying is deleted because two
// owners would close the same number twice; a negative value from a failed open is held but not
// closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

KeyRecordRead KeyRecordFromBytes(std::span<const std::uint8_t> file, int record) {
    const auto offset = FieldOffset(record);
    // The subtraction comes only after the offset is known to lie within the file, since the
    // unsigned difference would otherwise wrap. Record 1 needs a file of at least 13 + 176 = 189
    // bytes.
    if (!offset || *offset > file.size() || file.size() - *offset < KeyRecordFieldSize) {
        return Failed(KeyPageError::ReadFailed);
    }
    KeyRecordField field;
    std::memcpy(field.data(), file.data() + *offset, KeyRecordFieldSize);
    return {KeyPageError::None, field};
}

KeyRecordRead ReadKeyRecord(const std::string& path, int record) {
    const auto offset = FieldOffset(record);
    if (!offset) {
        return Failed(KeyPageError::ReadFailed);
    }
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        return Failed(KeyPageError::OpenFailed);
    }
    struct stat info {};
    // Tests the open descriptor rather than the path, so the file checked is the same one that is
    // read.
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Failed(KeyPageError::OpenFailed);
    }
    if (static_cast<std::uint64_t>(info.st_size) < *offset + KeyRecordFieldSize) {
        return Failed(KeyPageError::ReadFailed);
    }

    KeyRecordField field;
    std::size_t got = 0;
    while (got < KeyRecordFieldSize) {
        const ssize_t n = ::pread(fd.Get(), field.data() + got, KeyRecordFieldSize - got,
                                  static_cast<off_t>(*offset + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {  // a read error, or the file shrank since fstat
            // Earlier rounds may have put part of the field into this buffer, so it is wiped
            // before it goes out of scope.
            WipeSecret(std::as_writable_bytes(std::span(field)));
            return Failed(KeyPageError::ReadFailed);
        }
        got += static_cast<std::size_t>(n);
    }
    return {KeyPageError::None, field};
}

}  // namespace vindle
