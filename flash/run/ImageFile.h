#pragma once
// The image file of an upgrade, read by offset. Opening never blocks: a FIFO, a directory or a
// device is refused.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FileIo.h"

namespace vindle {

class ImageFile {
public:
    ImageFile() = default;
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    // False when the name cannot be opened or is no regular file.
    bool Open(const std::string& name);
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }
    std::uint64_t Size() const;

    // Up to count bytes from the offset; fewer only at the end of the file; -1 on a read error.
    long Read(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) const;

private:
    FileHandle file_;
};

}  // namespace vindle
