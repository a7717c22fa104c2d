#include "KeyFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Exceptions.h"
#include "FileIo.h"
#include "SecretWipe.h"

namespace vindle {

namespace {

// The field's first byte in the file; none for a record below 1.
std::optional<std::uint64_t> FieldOffset(int record) {
    if (record < 1) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(record - 1) * KeyRecordSize + KeyRecordFieldOffset;
}

KeyRecordRead Failed(KeyPageError error) {
    return {error, std::nullopt};
}

}  // namespace

KeyRecordRead KeyRecordFromBytes(std::span<const std::uint8_t> file, int record) {
    const auto offset = FieldOffset(record);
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
    // Never blocks, and takes regular files only (a FIFO, a directory or a device is refused).
    FileHandle file;
    try {
        file = FileHandle::Open(path, FileMode::Read);
    } catch (const EInOutError&) {
        return Failed(KeyPageError::OpenFailed);
    }
    struct stat info {};
    if (::fstat(file.Descriptor(), &info) != 0) {
        return Failed(KeyPageError::OpenFailed);
    }
    if (static_cast<std::uint64_t>(info.st_size) < *offset + KeyRecordFieldSize) {
        return Failed(KeyPageError::ReadFailed);
    }

    KeyRecordField field;
    std::size_t got = 0;
    while (got < KeyRecordFieldSize) {
        const ssize_t n = ::pread(file.Descriptor(), field.data() + got, KeyRecordFieldSize - got,
                                  static_cast<off_t>(*offset + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {  // a read error, or the file shrank since fstat
            WipeSecret(std::as_writable_bytes(std::span(field)));
            return Failed(KeyPageError::ReadFailed);
        }
        got += static_cast<std::size_t>(n);
    }
    return {KeyPageError::None, field};
}

}  // namespace vindle
