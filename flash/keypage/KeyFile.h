#pragma once
// Reading one record's field out of a CPPM key file, from its bytes or from a path. Only
// regular files are read, and opening never blocks (a FIFO or a device is refused at once).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "KeyPageLayout.h"

namespace vindle {

// The outcomes of the key-page branch, numbered as the flash run's error lines.
enum class KeyPageError : int {
    None = 0,
    OpenFailed = 2,  // "fail to open input file!": missing, unreadable, or not a regular file
    ReadFailed = 4,  // "fail to read input file!": no such record, file too short, read error
};

struct KeyRecordRead {
    KeyPageError error = KeyPageError::None;
    std::optional<KeyRecordField> field;  // set exactly when error is None
};

// Record `record` (1, 2, 3 ...) takes the file's bytes 204 * record - 191 to 204 * record - 16.
// A record below 1 or one that the file does not hold whole: ReadFailed.
KeyRecordRead KeyRecordFromBytes(std::span<const std::uint8_t> file, int record);
// The same from the file at `path`: a record below 1 fails before the file is opened;
// OpenFailed when the file cannot be opened or is no regular file.
KeyRecordRead ReadKeyRecord(const std::string& path, int record);

}  // namespace vindle
